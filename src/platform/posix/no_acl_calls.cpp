// SPDX-License-Identifier: MIT
// No access control lists apart from extended attributes: Linux keeps its own among them, and
// the browser's file system and some systems have none.
#include <cerrno>

#include "platform/posix/system_extras.hpp"

namespace kestrune::platform::detail::extras {

int copy_access_control(int /*from*/, int /*to*/) {
    errno = ENOTSUP;
    return -1;
}

}  // namespace kestrune::platform::detail::extras

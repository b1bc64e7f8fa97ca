// SPDX-License-Identifier: MIT
// The save's durable replacement on Windows. Included only by the platform files.
#pragma once

#include <string>

#include "platform/save_store.hpp"

namespace kestrune::platform::detail {

// Replaces the file at `path`, or the regular file its link leads to, as SaveStore::replace says:
// a new file under a fresh name, flushed, then ReplaceFileW, which gives it the old file's ACLs and
// attributes and moves the old file to a free copy name, or MoveFileExW with write-through where
// no file is. Every partial result of ReplaceFileW is put right without losing either file.
ReplacementReport replace_file(const std::string& path, const Replacement& replacement);

}  // namespace kestrune::platform::detail

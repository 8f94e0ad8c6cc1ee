// The file paths of a dropped text/uri-list (the drag-and-drop protocol's file list).
#pragma once

#include "foundation/text/string_list.h"

#include <string>
#include <string_view>

// The local file paths named by a uri-list, in order. The list comes from another program and is
// untrusted: lines are separated by CR LF (a lone LF is taken too), "#" lines are comments; only
// "file://" URIs (scheme in any letter case) whose host is empty, "localhost" or `hostName` are
// taken, and only when their percent-escapes are well formed, no escape decodes to a NUL, the
// decoded path is absolute and is valid UTF-8. Every other line is skipped.
TwStringList TwFilePathsFromUriList(std::string_view list, std::string_view hostName);

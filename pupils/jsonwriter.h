// JSON strings for the files the exports write (the page's data, H5P's
// content): the one escaping they share.
#pragma once

#include <string>
#include <string_view>

// Appends utf8 as a JSON string: quotes, backslashes and control characters
// escaped, the rest as it is.
void AppendJsonUtf8(std::string& out, std::string_view utf8);

// The same as a new string.
std::string JsonString(std::string_view utf8);

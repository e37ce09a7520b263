// Terminal strings that carry numbers, expanded here where their form is a plain one: tiparm parses its
// string at every call, and the first frame alone asks for some fifty of them.
#pragma once

#include <functional>
#include <string>

// The string for one number where the capability is fixed text around the number in decimal
// ("\033[%p1%dC"), or the usual colour form that writes the eight colours, the bright eight and the
// 256-colour code each its own way; empty where it is any other form.
std::function<std::string(int)> PlainNumberForm(const std::string& capability);

// Whether cursor addressing is CSI row ; column H, both counted from 1.
bool IsCommonCursorAddressing(const std::string& cup);

// Writes n in decimal at out, returning the end: at most 11 bytes.
char* PutDecimal(char* out, int n);

// CSI row ; column H for a 0-based row and column.
std::string CommonCursorAddress(int row, int column);

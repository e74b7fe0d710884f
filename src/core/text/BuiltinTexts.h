/*
 * Declares the built-in table of numbered UTF-16 texts and its count.
 */
#pragma once

namespace tessaro {

struct BuiltinText
{
    int number;
    const char16_t *text;
};

extern const BuiltinText kBuiltinTexts[];
extern const int kBuiltinTextCount;

} // namespace tessaro

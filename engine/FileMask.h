#pragma once

// The class library's file-mask matcher, used by the zero-length search and
// by the selection of result rows by mask:
//  - "*" matches any run of characters, "?" exactly one character;
//  - "[set]" matches one character of the set, which lists characters and
//    ranges ("[a-cx]"); "[!set]" matches one character outside it;
//  - every other character matches itself; ASCII letters match without
//    regard to case, all other characters exactly;
//  - the whole text must match ("*.*" needs a dot; "." has no other meaning).
// A mask that cannot be parsed (an unclosed "[", an empty set, a range
// without a start or an end) raises EMaskException with the text
// "'<mask>' is an invalid mask at (<position>)", the position 1-based.

#include <QString>

#include <stdexcept>
#include <vector>

class EMaskException : public std::runtime_error
{
public:
    EMaskException(const QString& mask, int position);
};

class TMask
{
public:
    // Throws EMaskException when the mask cannot be parsed.
    explicit TMask(const QString& mask);

    bool Matches(const QString& text) const;

private:
    struct Range
    {
        char16_t first;
        char16_t last;
    };
    struct Token
    {
        enum Kind { Literal, AnyChar, Set, Star };
        explicit Token(Kind k) : kind(k) {}
        Kind kind;
        char16_t ch = 0;     // Literal, folded
        bool negate = false; // Set
        std::vector<Range> ranges;
        bool matches(char16_t c) const;
    };

    std::vector<Token> m_tokens;
};

// TMask(mask).Matches(text); throws EMaskException like the constructor.
bool MatchesMask(const QString& text, const QString& mask);

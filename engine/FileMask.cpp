/*
 * Compiles a mask once into tokens (literal, any character, set, star) and matches a text against
 * them with a loop that backtracks only to the latest star. ASCII letters are folded to upper case
 * both in the mask and in the text, so only ASCII case is ignored.
 */
#include "engine/FileMask.h"

namespace {

char16_t foldAscii(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

} // namespace

EMaskException::EMaskException(const QString& mask, int position)
    : std::runtime_error(QStringLiteral("'%1' is an invalid mask at (%2)").arg(mask).arg(position).toStdString())
{}

TMask::TMask(const QString& mask)
{
    const qsizetype n = mask.size();
    qsizetype p = 0;
    // Positions are reported 1-based, hence at + 1.
    const auto invalid = [&](qsizetype at) { throw EMaskException(mask, static_cast<int>(at + 1)); };
    while (p < n) {
        const char16_t c = mask.at(p).unicode();
        if (c == u'*') {
            // A run of "*" collapses into one Star token, so "**" behaves like "*".
            if (m_tokens.empty() || m_tokens.back().kind != Token::Star) {
                m_tokens.push_back(Token(Token::Star));
            }
            ++p;
        } else if (c == u'?') {
            m_tokens.push_back(Token(Token::AnyChar));
            ++p;
        } else if (c == u'[') {
            Token set(Token::Set);
            ++p;
            if (p < n && mask.at(p) == QLatin1Char('!')) {
                set.negate = true;
                ++p;
            }
            bool haveLast = false;
            char16_t last = 0;
            while (p < n && mask.at(p) != QLatin1Char(']')) {
                const char16_t m = mask.at(p).unicode();
                if (m == u'-') {
                    // A "-" needs a character before it and a character other than "]" after it,
                    // so "[-a]", "[a-]" and "[a-" are rejected.
                    if (!haveLast || p + 1 >= n || mask.at(p + 1) == QLatin1Char(']')) {
                        invalid(p);
                    }
                    ++p;
                    // The range bounds are folded but not reordered, so "[z-a]" matches no
                    // character.
                    set.ranges.push_back(Range{last, foldAscii(mask.at(p).unicode())});
                } else {
                    last = foldAscii(m);
                    haveLast = true;
                    set.ranges.push_back(Range{last, last});
                }
                ++p;
            }
            // Either the mask ended before a "]", or the set was empty ("[]" or "[!]").
            if (p >= n || set.ranges.empty()) {
                invalid(p);
            }
            ++p; // the closing "]"
            m_tokens.push_back(std::move(set));
        } else {
            Token literal(Token::Literal);
            literal.ch = foldAscii(c);
            m_tokens.push_back(std::move(literal));
            ++p;
        }
    }
}

bool TMask::Token::matches(char16_t c) const
{
    switch (kind) {
    case Literal:
        return foldAscii(c) == ch;
    case AnyChar:
        return true;
    case Set: {
        const char16_t f = foldAscii(c);
        bool inSet = false;
        for (const Range& r : ranges) {
            if (f >= r.first && f <= r.last) {
                inSet = true;
                break;
            }
        }
        return inSet != negate;
    }
    case Star:
        break;
    }
    return false;
}

bool TMask::Matches(const QString& text) const
{
    const size_t m = m_tokens.size();
    const qsizetype n = text.size();
    size_t p = 0;
    qsizetype i = 0;
    size_t starToken = m; // the last "*" seen, to backtrack to
    qsizetype starText = 0;
    while (i < n) {
        if (p < m && m_tokens[p].kind == Token::Star) {
            starToken = p++;
            starText = i;
        } else if (p < m && m_tokens[p].matches(text.at(i).unicode())) {
            ++p;
            ++i;
        } else if (starToken < m) {
            p = starToken + 1;
            i = ++starText;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest; any other token left over means the text ended too
    // early.
    while (p < m && m_tokens[p].kind == Token::Star) {
        ++p;
    }
    return p == m;
}

bool MatchesMask(const QString& text, const QString& mask)
{
    return TMask(mask).Matches(text);
}

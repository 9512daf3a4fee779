/*
 * Evaluates a boolean expression in two passes. The first cuts the text into tokens and replaces
 * variable names by their values; the second walks the tokens recursively with one shared cursor
 * and calls the registered functions as it meets them. Variables and functions must therefore be
 * set before parsing, and they stay for later parses. Problems collect in an error text, which
 * decides whether the parse succeeded.
 */
#include "KyExpression.h"

#include "KyHash.h"

#include <array>

namespace {

// The entry for the zero byte stays false, which is what stops the name scan at the end of the
// text.
constexpr std::array<bool, 256> makeNameChars() {
    std::array<bool, 256> t{};
    const char set[] = "1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_";
    for (const char* c = set; *c; ++c) t[uint8_t(*c)] = true;
    return t;
}
constexpr std::array<bool, 256> kNameChars = makeNameChars();

}  // namespace

void KyExpression::setVariable(const char* name, const std::string& value) { m_variables[hashFnv32(name)] = value; }
// Each argument count has its own map, so one name can be registered once for each of the three
// forms.
void KyExpression::addFunction(const char* name, Function0 fn) { m_functions0[hashFnv32(name)] = std::move(fn); }
void KyExpression::addFunction(const char* name, Function1 fn) { m_functions1[hashFnv32(name)] = std::move(fn); }
void KyExpression::addFunction(const char* name, Function2 fn) { m_functions2[hashFnv32(name)] = std::move(fn); }

std::string KyExpression::getVariable(const std::string& name) const {
    auto it = m_variables.find(hashFnv32(name.c_str()));
    return it == m_variables.end() ? name : it->second;
}

const KyExpression::Function0* KyExpression::findFunction0(const std::string& name) const {
    auto it = m_functions0.find(hashFnv32(name.c_str()));
    return it == m_functions0.end() ? nullptr : &it->second;
}
const KyExpression::Function1* KyExpression::findFunction1(const std::string& name) const {
    auto it = m_functions1.find(hashFnv32(name.c_str()));
    return it == m_functions1.end() ? nullptr : &it->second;
}
const KyExpression::Function2* KyExpression::findFunction2(const std::string& name) const {
    auto it = m_functions2.find(hashFnv32(name.c_str()));
    return it == m_functions2.end() ? nullptr : &it->second;
}

bool KyExpression::tokenise(const char* text) {
    m_tokens.clear();
    const char* p = text;
    while (*p) {
        char c = *p;
        if (c == ' ') {
            ++p;
            continue;
        }
        if ((c == '&' || c == '|') && p[1] == c) {
            m_tokens.push_back({c == '&' ? kAnd : kOr, {}});
            p += 2;
            continue;
        }
        // kEnd serves here as "no single-character token"; the real end token is added only after
        // the loop.
        TokenType single = kEnd;
        switch (c) {
        case '(': single = kOpen; break;
        case ')': single = kClose; break;
        case '!': single = kNot; break;
        case ',': single = kComma; break;
        default: break;
        }
        if (single != kEnd) {
            m_tokens.push_back({single, {}});
            ++p;
            continue;
        }
        if (kNameChars[uint8_t(c)]) {
            const char* start = p;
            while (kNameChars[uint8_t(*p)]) ++p;
            // A name longer than a token holds is an error, never cut into another name.
            if (size_t(p - start) > kMaxTokenText) {
                m_errorText += "Expression parsing error : ";
                m_errorText += start;
                m_errorText += "\n";
                return false;
            }
            // Substitution covers every name, function names and arguments included. The value
            // becomes one name token and is not tokenised again, so operators inside it have no
            // effect.
            std::string value = getVariable(std::string(start, p));
            if (value.size() > kMaxTokenText) value.resize(kMaxTokenText);
            m_tokens.push_back({kName, std::move(value)});
            continue;
        }
        m_errorText += "Expression parsing error : ";
        m_errorText += p;
        m_errorText += "\n";
        return false;
    }
    // The evaluator looks up to five tokens ahead, and at() answers any index past the end with
    // this last token.
    m_tokens.push_back({kEnd, {}});
    return true;
}

// Null or empty text gives only the end token: the result is false and the parse succeeds. The
// result can be true although false is returned, as with a stray ")" after a true call, so check
// the return value first.
bool KyExpression::parse(const char* text) {
    m_result = false;
    m_errorText.clear();
    m_cursor = 0;
    if (!tokenise(text ? text : "")) {
        m_tokens.clear();
        return false;
    }
    m_result = evaluateNext();
    if (at(m_cursor).type != kEnd) m_errorText += "Expression parsing error, missing parenthesis?\n";
    return m_errorText.empty();
}

bool KyExpression::callRunsToEnd(size_t first) const {
    size_t i = first;
    while (at(i).type == kName || at(i).type == kComma) ++i;
    return at(i).type == kEnd;
}

bool KyExpression::evaluateNext() {
    bool v = false;
    const Token& t = at(m_cursor);
    if (t.type == kOpen) {
        ++m_cursor;
        v = evaluateNext();
        if (at(m_cursor).type != kClose) {
            m_errorText += "Expression missing closing parenthesis.\n";
            return false;
        }
        ++m_cursor;
    } else if (t.type == kNot) {
        ++m_cursor;
        // The recursive call takes in any following operators too: with a true and b false, "!a()
        // && b()" is !(true && false), which is true.
        v = !evaluateNext();
    } else if (t.type == kName && at(m_cursor + 1).type == kOpen) {
        const std::string& name = t.text;
        const Token& a = at(m_cursor + 2);
        if (a.type == kClose) {
            const Function0* fn = findFunction0(name);
            if (!fn) {
                m_errorText += "Function " + name + " not found in expression.\n";
                return false;
            }
            v = (*fn)();
            // Steps over the name and both parentheses; the longer forms add their arguments and
            // comma, making 4 and 6 tokens.
            m_cursor += 3;
        } else if (a.type == kName && at(m_cursor + 3).type == kClose) {
            const Function1* fn = findFunction1(name);
            if (!fn) {
                m_errorText += "Function " + name + " not found in expression.\n";
                return false;
            }
            v = (*fn)(a.text);
            m_cursor += 4;
        } else if (a.type == kName && at(m_cursor + 3).type == kComma && at(m_cursor + 4).type == kName &&
                   at(m_cursor + 5).type == kClose) {
            const Function2* fn = findFunction2(name);
            if (!fn) {
                m_errorText += "Function " + name + " not found in expression.\n";
                return false;
            }
            v = (*fn)(a.text, at(m_cursor + 4).text);
            m_cursor += 6;
        } else if (callRunsToEnd(m_cursor + 2)) {
            m_errorText += "Expression missing closing parenthesis.\n";
            return false;
        }
    }
    const TokenType next = at(m_cursor).type;
    if (next == kAnd) {
        ++m_cursor;
        // The right side runs even when the left already decides the result, because evaluating it
        // is what moves the cursor past its tokens. Grouping to the right makes "f() && g() ||
        // h()" false when f is false and h is true.
        bool r = evaluateNext();
        return r && v;
    }
    if (next == kOr) {
        ++m_cursor;
        bool r = evaluateNext();
        return r || v;
    }
    return v;
}

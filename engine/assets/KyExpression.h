#pragma once
// Boolean expressions over named variables and functions, as written in asset
// rules: names, calls with up to two name arguments, "!", "&&", "||" and
// parentheses. Evaluation happens while parsing, left to right; "&&" and "||"
// have equal precedence and group to the right, and "!" negates everything up
// to the next unmatched ")". One instance per thread.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class KyExpression {
public:
    using Function0 = std::function<bool()>;
    using Function1 = std::function<bool(const std::string&)>;
    using Function2 = std::function<bool(const std::string&, const std::string&)>;

    // Longest name or variable value a token holds.
    static constexpr size_t kMaxTokenText = 31;

    virtual ~KyExpression() = default;

    void setVariable(const char* name, const std::string& value);
    void addFunction(const char* name, Function0 fn);
    void addFunction(const char* name, Function1 fn);
    void addFunction(const char* name, Function2 fn);

    // Tokenises and evaluates; true when the error text stays empty.
    bool parse(const char* text);
    bool getResult() const { return m_result; }
    const std::string& getErrorText() const { return m_errorText; }

    // The variable's value, or the name itself when there is no such variable.
    std::string getVariable(const std::string& name) const;
    const Function0* findFunction0(const std::string& name) const;
    const Function1* findFunction1(const std::string& name) const;
    const Function2* findFunction2(const std::string& name) const;

private:
    enum TokenType : uint32_t { kName, kAnd, kOr, kOpen, kClose, kNot, kComma, kEnd };
    struct Token {
        TokenType type;
        std::string text;
    };

    bool tokenise(const char* text);
    bool evaluateNext();
    // True when a call's argument tokens from `first` on meet the end of the
    // text before any ")": the call was never closed.
    bool callRunsToEnd(size_t first) const;
    const Token& at(size_t i) const { return i < m_tokens.size() ? m_tokens[i] : m_tokens.back(); }

    std::unordered_map<uint32_t, std::string> m_variables;
    std::unordered_map<uint32_t, Function0> m_functions0;
    std::unordered_map<uint32_t, Function1> m_functions1;
    std::unordered_map<uint32_t, Function2> m_functions2;
    bool m_result = false;
    std::string m_errorText;
    std::vector<Token> m_tokens;
    size_t m_cursor = 0;
};

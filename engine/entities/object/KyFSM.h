#pragma once
// Finite-state machine for anything that moves through named phases. The
// owner adds states with callbacks and transitions guarded by short boolean
// texts over named conditions ("RacersFinished & HasPostStory", "!SignedIn",
// "" = always), then sets or pulses conditions and calls evaluate and tick
// once per frame. Operators have no precedence: each takes everything to its
// right, so "A & B | C" is A and (B or C), "!A & B" is not (A and B).
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class KyFSM {
public:
    class KyExpression;

    struct KyTransition {
        KyExpression* expression = nullptr;
        int32_t target = -1;
    };

    struct KyState {
        std::string name;
        bool passThrough = false;
        uint32_t hash = 0;
        std::function<void()> onEnter;
        std::function<void()> onExit;
        std::function<void(float)> onTick;
        std::function<void()> onDraw;
        std::vector<KyTransition> transitions;
    };

    struct KyCondition {
        uint32_t hash = 0;
        bool value = false;
        bool pulse = false;
    };

    // Guard nodes, shared by every transition that reads the same guard.
    class KyExpression {
    public:
        enum Kind : int32_t { kTrue = 0, kNot = 1, kCondition = 2, kAnd = 3, kOr = 4 };
        explicit KyExpression(Kind kind) : kind(kind) {}
        virtual ~KyExpression() = default;
        virtual bool evaluate(const KyFSM& fsm) const = 0;

        const Kind kind;
    };
    class KyTrueExpression final : public KyExpression {
    public:
        KyTrueExpression() : KyExpression(kTrue) {}
        bool evaluate(const KyFSM&) const override { return true; }
    };
    class KyNotExpression final : public KyExpression {
    public:
        explicit KyNotExpression(KyExpression* operand) : KyExpression(kNot), operand(operand) {}
        bool evaluate(const KyFSM& fsm) const override { return !operand->evaluate(fsm); }
        KyExpression* const operand;
    };
    // The condition's value or its pulse.
    class KyConditionExpression final : public KyExpression {
    public:
        explicit KyConditionExpression(int32_t condition) : KyExpression(kCondition), condition(condition) {}
        bool evaluate(const KyFSM& fsm) const override;
        const int32_t condition;
    };
    // Right is not evaluated when left is false.
    class KyAndExpression final : public KyExpression {
    public:
        KyAndExpression(KyExpression* left, KyExpression* right) : KyExpression(kAnd), left(left), right(right) {}
        bool evaluate(const KyFSM& fsm) const override { return left->evaluate(fsm) && right->evaluate(fsm); }
        KyExpression* const left;
        KyExpression* const right;
    };
    // Right is not evaluated when left is true.
    class KyOrExpression final : public KyExpression {
    public:
        KyOrExpression(KyExpression* left, KyExpression* right) : KyExpression(kOr), left(left), right(right) {}
        bool evaluate(const KyFSM& fsm) const override { return left->evaluate(fsm) || right->evaluate(fsm); }
        KyExpression* const left;
        KyExpression* const right;
    };

    KyFSM() = default;
    KyFSM(const KyFSM&) = delete;
    KyFSM& operator=(const KyFSM&) = delete;
    virtual ~KyFSM();

    // The first state added becomes the current one.
    KyState* addState(const char* name);
    // An empty `from` adds the transition to every state existing now (the
    // target included). Refused silently for an unknown state or a text the
    // grammar does not read.
    void addTransition(const char* from, const char* to, const char* condition);

    void begin();
    void end();
    // At most one transition into an ordinary state, through any chain of
    // pass-through states (bounded by the number of states); pulses are
    // cleared afterwards.
    void evaluate();
    void tick(float step);
    void draw();

    void setCondition(const char* name, bool value);
    void pulseCondition(const char* name);
    void clearConditions();

    KyState* getCurrentState() const { return m_current; }
    KyState* getPreviousState() const { return m_previous; }
    KyState* getNextState() const { return m_next; }
    float getTimeInState() const { return m_timeInState; }
    // Owned by the machine, in the order they were added.
    const std::vector<std::unique_ptr<KyState>>& getStates() const { return m_states; }
    size_t getExpressionCount() const { return m_expressions.size(); }
    bool isInState(const char* name) const;

private:
    struct Token {
        enum Type { kName, kNot, kAnd, kOr, kOpen, kClose, kEnd } type;
        int32_t condition;
    };

    int32_t findState(uint32_t hash) const;
    KyCondition* findCondition(uint32_t hash);
    bool tokenize(const char* text, std::vector<Token>& tokens);
    KyExpression* parseExpression(const std::vector<Token>& tokens, size_t& pos, int depth);
    KyExpression* parsePrimary(const std::vector<Token>& tokens, size_t& pos, int depth);
    KyExpression* node(KyExpression::Kind kind, int32_t condition, KyExpression* left, KyExpression* right);
    const KyTransition* firstTrue(const KyState* state) const;
    void transitionTo(KyState* target);

    KyState* m_current = nullptr;
    KyState* m_previous = nullptr;
    KyState* m_next = nullptr;
    std::vector<std::unique_ptr<KyState>> m_states;
    std::vector<KyCondition> m_conditions;
    std::vector<std::unique_ptr<KyExpression>> m_expressions;
    float m_timeInState = 0.0f;
};

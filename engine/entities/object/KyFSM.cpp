/*
 * Turns guard texts into shared expression trees and runs states against them. addTransition
 * splits the text into tokens, which also creates the conditions it names, and parses them into
 * nodes the machine owns. evaluate then tests the current state's transitions in the order they
 * were added, and transitionTo runs the callbacks and moves the state pointers. States must exist
 * before the transitions that name them, and a condition can be set or pulsed only after a
 * transition has named it.
 */
#include "KyFSM.h"

#include "KyHash.h"

#include <cctype>

namespace {
constexpr size_t kMaxNameLength = 255;
constexpr int kMaxNesting = 64;
}  // namespace

bool KyFSM::KyConditionExpression::evaluate(const KyFSM& fsm) const {
    // Nodes hold an index rather than a pointer because m_conditions may reallocate when later
    // guards add names.
    const KyCondition& c = fsm.m_conditions[size_t(condition)];
    return c.value || c.pulse;
}

KyFSM::~KyFSM() = default;

KyFSM::KyState* KyFSM::addState(const char* name) {
    // Each state has its own allocation, so the returned pointer stays valid while the vector
    // grows.
    KyState* state = m_states.emplace_back(std::make_unique<KyState>()).get();
    state->name = name;
    state->hash = hashFnv32(name);
    // onEnter does not run here; begin does that.
    if (!m_current) m_current = state;
    return state;
}

int32_t KyFSM::findState(uint32_t hash) const {
    for (size_t i = 0; i < m_states.size(); ++i)
        if (m_states[i]->hash == hash) return int32_t(i);
    return -1;
}

KyFSM::KyCondition* KyFSM::findCondition(uint32_t hash) {
    for (KyCondition& c : m_conditions)
        if (c.hash == hash) return &c;
    return nullptr;
}

// Names are runs of letters and digits, so an underscore or a tab refuses the whole text. On a new
// machine "A & !B" becomes name 0, and, not, name 1, end.
bool KyFSM::tokenize(const char* text, std::vector<Token>& tokens) {
    for (const char* p = text; *p;) {
        const char ch = *p;
        if (ch == ' ') {
            ++p;
        } else if (ch == '!' || ch == '&' || ch == '|' || ch == '(' || ch == ')') {
            // Each operator character is a token of its own, so "A && B" later fails in the
            // parser: the second "&" stands where an operand is needed.
            const Token::Type type = ch == '!'   ? Token::kNot
                                     : ch == '&' ? Token::kAnd
                                     : ch == '|' ? Token::kOr
                                     : ch == '(' ? Token::kOpen
                                                 : Token::kClose;
            tokens.push_back({type, -1});
            ++p;
        } else if (std::isalnum(static_cast<unsigned char>(ch))) {
            const char* start = p;
            while (std::isalnum(static_cast<unsigned char>(*p))) ++p;
            if (size_t(p - start) > kMaxNameLength) return false;
            const uint32_t hash = hashFnv32(start, int32_t(p - start), kFnv32Basis);
            int32_t index = -1;
            for (size_t i = 0; i < m_conditions.size(); ++i)
                if (m_conditions[i].hash == hash) index = int32_t(i);
            if (index < 0) {
                m_conditions.push_back({hash, false, false});
                index = int32_t(m_conditions.size() - 1);
            }
            tokens.push_back({Token::kName, index});
        } else {
            return false;
        }
    }
    // The parser reads tokens[pos] without a bounds check. That works because the end token is
    // last and no parse step moves past it.
    tokens.push_back({Token::kEnd, -1});
    return true;
}

namespace {
// The two operands of an And or Or node.
bool sameOperands(const KyFSM::KyExpression* e, const KyFSM::KyExpression* left, const KyFSM::KyExpression* right) {
    const KyFSM::KyExpression *l, *r;
    if (e->kind == KyFSM::KyExpression::kAnd) {
        l = static_cast<const KyFSM::KyAndExpression*>(e)->left;
        r = static_cast<const KyFSM::KyAndExpression*>(e)->right;
    } else {
        l = static_cast<const KyFSM::KyOrExpression*>(e)->left;
        r = static_cast<const KyFSM::KyOrExpression*>(e)->right;
    }
    return (l == left && r == right) || (l == right && r == left);
}
}  // namespace

// Returns an equal existing node before making a new one. Operands are shared nodes themselves, so
// comparing pointers is enough, and "A & B" and "B & A" give the same node.
KyFSM::KyExpression* KyFSM::node(KyExpression::Kind kind, int32_t condition, KyExpression* left,
                                 KyExpression* right) {
    for (const auto& owned : m_expressions) {
        KyExpression* e = owned.get();
        if (e->kind != kind) continue;
        switch (kind) {
        case KyExpression::kTrue: return e;
        case KyExpression::kNot:
            if (static_cast<KyNotExpression*>(e)->operand == left) return e;
            break;
        case KyExpression::kCondition:
            if (static_cast<KyConditionExpression*>(e)->condition == condition) return e;
            break;
        case KyExpression::kAnd:
        case KyExpression::kOr:
            if (sameOperands(e, left, right)) return e;
            break;
        }
    }
    std::unique_ptr<KyExpression> e;
    switch (kind) {
    case KyExpression::kTrue: e = std::make_unique<KyTrueExpression>(); break;
    case KyExpression::kNot: e = std::make_unique<KyNotExpression>(left); break;
    case KyExpression::kCondition: e = std::make_unique<KyConditionExpression>(condition); break;
    case KyExpression::kAnd: e = std::make_unique<KyAndExpression>(left, right); break;
    case KyExpression::kOr: e = std::make_unique<KyOrExpression>(left, right); break;
    }
    return m_expressions.emplace_back(std::move(e)).get();
}

// Texts the grammar does not cover (an operator without a left operand, a
// missing ")", runaway nesting) yield null and the transition is refused.
KyFSM::KyExpression* KyFSM::parsePrimary(const std::vector<Token>& tokens, size_t& pos, int depth) {
    // Depth grows with parentheses, with "!" and with each right operand, so a flat chain such as
    // "A & B & ..." can have at most 65 operands.
    if (depth > kMaxNesting) return nullptr;
    const Token& t = tokens[pos];
    switch (t.type) {
    case Token::kName:
        ++pos;
        return node(KyExpression::kCondition, t.condition, nullptr, nullptr);
    case Token::kOpen: {
        ++pos;
        KyExpression* inner = parseExpression(tokens, pos, depth + 1);
        if (!inner || tokens[pos].type != Token::kClose) return nullptr;
        ++pos;
        return inner;
    }
    case Token::kNot: {
        ++pos;
        // The operand is the whole rest of the expression up to a closing parenthesis or the end.
        // Write "(!A) & B" to negate A alone.
        KyExpression* operand = parseExpression(tokens, pos, depth + 1);
        return operand ? node(KyExpression::kNot, -1, operand, nullptr) : nullptr;
    }
    // pos stays on the end token, so the callers still find it there. An empty text becomes the
    // true node this way.
    case Token::kEnd: return node(KyExpression::kTrue, -1, nullptr, nullptr);
    default: return nullptr;
    }
}

KyFSM::KyExpression* KyFSM::parseExpression(const std::vector<Token>& tokens, size_t& pos, int depth) {
    KyExpression* left = parsePrimary(tokens, pos, depth);
    if (!left) return nullptr;
    const Token::Type op = tokens[pos].type;
    if (op != Token::kAnd && op != Token::kOr) return left;
    ++pos;
    // "A &" reads as A and true: the end of the text is the true node.
    KyExpression* right = parseExpression(tokens, pos, depth + 1);
    if (!right) return nullptr;
    return node(op == Token::kAnd ? KyExpression::kAnd : KyExpression::kOr, -1, left, right);
}

void KyFSM::addTransition(const char* from, const char* to, const char* condition) {
    const bool everyState = !from || !*from;
    const int32_t fromIndex = everyState ? -1 : findState(hashFnv32(from));
    if (!everyState && fromIndex < 0) return;
    const int32_t target = findState(hashFnv32(to ? to : ""));
    if (target < 0) return;
    // Both states are checked before the text is read, so a transition refused for an unknown
    // state adds no conditions.
    std::vector<Token> tokens;
    if (!tokenize(condition ? condition : "", tokens)) return;
    size_t pos = 0;
    KyExpression* expression = parseExpression(tokens, pos, 0);
    if (!expression) return;
    const KyTransition transition{expression, target};
    if (everyState) {
        // Appended after the transitions a state already has, so those are tested first.
        for (const auto& s : m_states) s->transitions.push_back(transition);
    } else {
        m_states[size_t(fromIndex)]->transitions.push_back(transition);
    }
}

void KyFSM::begin() {
    if (m_states.empty()) return;
    m_current = m_states.front().get();
    m_timeInState = 0.0f;
    if (m_current->onEnter) m_current->onEnter();
}

// m_current is kept, so the machine still reports its last state until begin returns it to the
// first one.
void KyFSM::end() {
    if (m_current && m_current->onExit) m_current->onExit();
}

const KyFSM::KyTransition* KyFSM::firstTrue(const KyState* state) const {
    for (const KyTransition& t : state->transitions)
        if (t.expression->evaluate(*this)) return &t;
    return nullptr;
}

// Previous and next are set before the callbacks so that both can read them. During onExit the
// current state is still the old one, during onEnter it is the target. A transition to the same
// state runs both callbacks.
void KyFSM::transitionTo(KyState* target) {
    m_previous = m_current;
    m_next = target;
    if (m_current->onExit) m_current->onExit();
    m_current = target;
    if (m_current->onEnter) m_current->onEnter();
    // Reset last, so onExit and onEnter still read the time spent in the state being left.
    m_timeInState = 0.0f;
}

void KyFSM::evaluate() {
    if (!m_current) return;
    KyState* target = nullptr;
    const KyTransition* t = firstTrue(m_current);
    // A cycle of pass-through states whose guards stay true would never end:
    // stop after as many pass-through steps as there are states.
    size_t steps = 0;
    while (t) {
        KyState* candidate = m_states[size_t(t->target)].get();
        if (!candidate->passThrough) {
            target = candidate;
            break;
        }
        // With three states, three pass-through steps are made and the fourth is refused; the
        // machine then rests in the pass-through state it reached.
        if (steps++ >= m_states.size()) break;
        // Pass-through states are entered while pulses are still set, so one pulse can open
        // several guards along the chain.
        transitionTo(candidate);
        t = firstTrue(m_current);
    }
    // Pulses are cleared before the ordinary target is entered, so a pulse raised by the callbacks
    // of that last transition lasts until the next evaluate.
    for (KyCondition& c : m_conditions) c.pulse = false;
    if (target) transitionTo(target);
}

void KyFSM::tick(float step) {
    if (!m_current) return;
    // onTick runs before the time is advanced, so the first tick after a transition sees 0 in
    // getTimeInState.
    if (m_current->onTick) m_current->onTick(step);
    m_timeInState += step;
}

void KyFSM::draw() {
    if (m_current && m_current->onDraw) m_current->onDraw();
}

// A name that no guard has used is ignored, and the value is not remembered for guards added
// later.
void KyFSM::setCondition(const char* name, bool value) {
    if (KyCondition* c = findCondition(hashFnv32(name))) c->value = value;
}

void KyFSM::pulseCondition(const char* name) {
    if (KyCondition* c = findCondition(hashFnv32(name))) c->pulse = true;
}

void KyFSM::clearConditions() {
    for (KyCondition& c : m_conditions) c.value = c.pulse = false;
}

bool KyFSM::isInState(const char* name) const {
    return m_current && m_current->hash == hashFnv32(name);
}

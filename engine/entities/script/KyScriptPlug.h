#pragma once
// A named connection point of an entity's script component. Inputs run a
// handler of their entity; outputs fire every connected input. A connection
// is recorded on both plugs, in the order it was made, without references:
// a plug that is destroyed takes itself out of every peer's list first.
// An input connects only to an output whose parameter declaration begins
// with the input's; an output that declares a return type is a query and
// takes one connection. Main thread only.
#include "KyParams.h"
#include "KyRefObj.h"

#include <cstdint>
#include <string>
#include <vector>

class KyFastContainer;
class KyJsonContainer;
class KyScriptComponent;

class KyScriptPlug : public KyRefObj {
public:
    // Return type codes; a plug's return type uses the codes of KyRetVal plus
    // kReturnFloat.
    enum ReturnType : int32_t {
        kReturnNone = 0,
        kReturnInt = 1,
        kReturnFloat = 2,
        kReturnBool = 3,
        kReturnString = 4,
    };

    KyScriptPlug(const char* name, int32_t returnType, const KyParamDecl& params);
    // Leaves every peer without a pointer to this plug.
    ~KyScriptPlug() override;

    virtual bool isInput() const = 0;
    virtual KyRetVal execute(const KyParams& params) = 0;

    // The order of the two plugs does not matter.
    bool canConnect(const KyScriptPlug* other) const;
    // Appends other to this plug's list and this to other's when allowed;
    // otherwise nothing.
    void connect(KyScriptPlug* other);
    void disconnect(KyScriptPlug* other);

    // `plugs` is the component's "Plugs" object; connections name peers by
    // their entity's long name. Missing peers and refused links are skipped.
    void load(const KyFastContainer& plugs);
    // Writes the connections made after the captured count, sorted by
    // entity long name, then plug name.
    void save(KyJsonContainer& plugs) const;
    void captureDefaults() { m_capturedConnectionCount = int32_t(m_connections.size()); }

    const std::string& getName() const { return m_name; }
    int32_t getReturnType() const { return m_returnType; }
    const KyParamDecl& getParamDecl() const { return m_params; }
    KyScriptComponent* getOwner() const { return m_owner; }
    void setOwner(KyScriptComponent* owner) { m_owner = owner; }
    const std::vector<KyScriptPlug*>& getConnections() const { return m_connections; }
    int32_t getConnectionCount() const { return int32_t(m_connections.size()); }

protected:
    std::vector<KyScriptPlug*> m_connections;

private:
    bool isConnectedTo(const KyScriptPlug* other) const;
    bool removeConnection(const KyScriptPlug* other);

    std::string m_name;
    int32_t m_returnType;
    KyParamDecl m_params;
    KyScriptComponent* m_owner = nullptr;
    int32_t m_capturedConnectionCount = 0;
};

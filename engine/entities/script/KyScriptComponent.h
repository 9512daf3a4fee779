#pragma once
// The component through which an entity takes part in the script graph
// (short name "Script"). The entity's constructor creates it and all of its
// plugs and references; project data only wires them:
//
//   m_script = addComponent(new KyScriptComponent(this, 100, true));
//   m_script->addInputPlug("Trigger", KyParamDecl(), this, &KyMyEntity::onTrigger);
//   m_script->addOutputPlug("Out", KyParamDecl());
//   m_script->addRef(new KyScriptRef("Next", &KyMyEntity::kTypeRecord, m_script));
//   ...
//   m_script->fire("Out", params);              // runs the connected inputs
//   KyMyEntity* next = m_script->getRef("Next")->getRefEntity<KyMyEntity>();
//
// Data (the component's member of "Components"): "Width", "Position"
// {"X","Y"}, "Plugs" {name: {"Connections": [{"EntityName","PlugName"}]}},
// "Refs" {name: target long name}, "RefConnections" [{"EntityName",
// "RefName"}] (references elsewhere that target this entity). Names in data
// that the entity does not declare, missing peers and refused connections
// are skipped silently. Main thread only.
#include "KyComponent.h"
#include "KyScriptInputPlug.h"
#include "KyScriptOutputPlug.h"
#include "KyScriptRef.h"
#include "KyVector2.h"

#include <string>
#include <vector>

class KyScriptComponent : public KyComponent {
public:
    static const KyTypeRecord kTypeRecord;

    // Properties "Enable" (default `enabled`), "Script Trace" (true) and
    // "Width" (default `width`), in this order.
    KyScriptComponent(KyEntity* owner, int32_t width, bool enabled);
    // Drops the plugs and references and disconnects every reference of
    // another component that still targets this one.
    ~KyScriptComponent() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "Script"; }
    void onLoad(const KyFastContainer& data) override;
    void onSave(KyJsonContainer& data) const override;
    void onCaptureDefaults() override;

    // Takes over the caller's reference and returns the plug.
    KyScriptPlug* addPlug(KyScriptPlug* plug);
    // Drops the component's reference (the last one disconnects the plug)
    // keeping the order of the others; a plug not held here is ignored.
    void removePlug(KyScriptPlug* plug);
    KyScriptRef* addRef(KyScriptRef* ref);

    // Shorthands for the constructors of entity types.
    KyScriptInputPlug* addInputPlug(const char* name, const KyParamDecl& params,
                                    KyScriptInputPlug::Handler handler,
                                    int32_t returnType = KyScriptPlug::kReturnNone);
    template <typename T, typename R>
    KyScriptInputPlug* addInputPlug(const char* name, const KyParamDecl& params, T* owner,
                                    R (T::*fn)(const KyParams&), int32_t returnType = KyScriptPlug::kReturnNone) {
        KyScriptInputPlug* plug = new KyScriptInputPlug(name, returnType, params);
        plug->setHandler(owner, fn);
        addPlug(plug);
        return plug;
    }
    KyScriptOutputPlug* addOutputPlug(const char* name, const KyParamDecl& params,
                                      int32_t returnType = KyScriptPlug::kReturnNone);
    KyScriptRef* addRef(const char* name, const KyTypeRecord* requiredType) {
        return addRef(new KyScriptRef(name, requiredType, this));
    }

    // The first plug or reference with exactly this name; null when none.
    KyScriptPlug* getPlug(const char* name) const;
    KyScriptPlug* findPlug(const std::string& name) const { return getPlug(name.c_str()); }
    KyScriptRef* getRef(const char* name) const;
    // Executes the named plug (for an output: its connected inputs); none
    // when the entity declares no such plug.
    KyRetVal fire(const char* name, const KyParams& params) const;
    KyRetVal fire(const char* name) const { return fire(name, KyParams()); }

    void addRefConnection(KyScriptRef* ref);
    void removeRefConnection(KyScriptRef* ref);

    const std::vector<KyScriptPlug*>& getPlugs() const { return m_plugs; }
    const std::vector<KyScriptRef*>& getRefs() const { return m_refs; }
    const std::vector<KyScriptRef*>& getRefConnections() const { return m_refConnections; }
    bool isEnabled() const { return m_enabled; }
    bool isScriptTrace() const { return m_scriptTrace; }
    int32_t getWidth() const { return m_width; }
    const KyVector2& getPosition() const { return m_position; }
    void setPosition(const KyVector2& position) { m_position = position; }

private:
    std::vector<KyScriptPlug*> m_plugs;
    std::vector<KyScriptRef*> m_refs;
    std::vector<KyScriptRef*> m_refConnections;
    int32_t m_capturedRefConnectionCount = 0;
    KyVector2 m_capturedPosition{0.0f, 0.0f};
    bool m_enabled;
    bool m_scriptTrace = true;
    int32_t m_width;
    KyVector2 m_position{0.0f, 0.0f};
};

#pragma once
// Baked per-vertex lighting for the owner's static model (short name
// "VertexColor", no properties). When the level is baked it lights every
// vertex of each scene the owner's static model component can draw (the
// level's dynamic lights, and the sun hidden by models that cast baked
// shadows: KyLightUtil) into one colour buffer per mesh, writes them as its
// baked data and hands them to the model instances, which draw them as a
// second vertex stream of their scene-lit parts. At run time it only loads
// its buffers and hands them over again.
//
// A colour is 4 bytes: red, green, blue of the dynamic light received
// (0-255 for 0-1) and alpha 255 where the vertex sees the sun, 0 where a
// caster hides it. Vertices of parts that are not scene-lit stay 255 in all
// four bytes.
//
// Lists, one per scene: 0 main, 1 LOD 1, 2 LOD 2 (the main instance), 3 the
// reflection instance's main scene, 4 the main instance's ultra scene.
// Baked data (little-endian), the five lists in order: u32 count, then per
// buffer u32 byte size and that many bytes. A size of 0 stands for the
// graphics utility's shared black colour buffer. Nothing is written when no
// list holds buffers. Main thread only.
#include "KyComponent.h"

#include <memory>
#include <vector>

class Ky3dDrawStaticModelComponent;
class KyGfxScene;
class KyVertexBuffer;

class KyVertexColorComponent : public KyComponent {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kListCount = 5;

    explicit KyVertexColorComponent(KyEntity* owner) : KyComponent(owner) {}
    ~KyVertexColorComponent() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "VertexColor"; }
    void onLoadFinished() override { apply(); }
    bool onBake(KyBinaryDataWriter& writer) override;
    // A short or inconsistent block leaves every list empty.
    void onLoadBaked(KyBinaryDataReader& reader) override;
    void onClearBaked() override;

    // Hands each list to its scene slot; the instances refuse lists whose
    // sizes do not match their scenes.
    void apply();

    int getBufferCount(int list) const { return int(m_lists[list].buffers.size()); }
    KyVertexBuffer* getBuffer(int list, int index) const { return m_lists[list].buffers[size_t(index)]; }

private:
    struct List {
        std::vector<KyVertexBuffer*> buffers;  // handed to the instances
        std::vector<std::unique_ptr<KyVertexBuffer>> owned;  // all but the shared buffer
    };

    Ky3dDrawStaticModelComponent* model() const;
    bool holdsBuffers() const;
    // Takes the lists away from the instances, then frees them.
    void release();
    void bakeScene(const KyGfxScene* scene, List& list) const;
    bool readList(KyBinaryDataReader& reader, List& list);
    static bool skipList(KyBinaryDataReader& reader);

    List m_lists[kListCount];
};

/*
 * Draws a track map that turns with the camera around the viewport's boat, with icons for
 * registered entities on top. Construction creates the shader material and reads settings, map and
 * marker textures from the database, the track's values over the defaults. Each draw takes a
 * snapshot of the view and queues two commands: one for the map, which calls back into this
 * entity, and one for the icons, which carries copies of its records. The destructor must
 * therefore flush the queue before it releases anything. Map strip and icon placement share the
 * same view and heading, so a change to one needs the matching change in the other.
 */
#include "KyHUDMiniMapEntity.h"

#include "KyAssetFactory.h"
#include "KyBasicShaders.h"
#include "KyBasicProperty.h"
#include "KyBoatEntity.h"
#include "KyDBAsset.h"
#include "KyDrawGeometry.h"
#include "KyDrawShaders.h"
#include "KyFastTrig.h"
#include "KyGameConfig.h"
#include "KyGameGfxUtil.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGfxSortMaterial.h"
#include "KyGfxSortMaterialDesc.h"
#include "KyGfxUtil.h"
#include "KyHUDBoat.h"
#include "KyHash.h"
#include "KyParams.h"
#include "KyPipelineState.h"
#include "KyScriptComponent.h"
#include "KyShaderAsset.h"
#include "KyShaderProgram.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyUIDrawParams.h"
#include "KyVertexDeclaration.h"
#include "KyVertexDeclarationParams.h"
#include "KyViewportContainerEntity.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Six floats, the same as the three Float2 elements of the vertex declaration made in the
// constructor.
static_assert(sizeof(KyHUDMiniMapEntity::Vertex) == 24);

// Holds a pointer to the entity, whose material, settings and textures are read only when the
// callback runs. The entity must outlive the command.
struct KyMiniMapCommand {
    const KyHUDMiniMapEntity* self;
    KyMatrix transform;
    KyHUDMiniMapEntity::View view;
};

// Followed in the same block by count Icon records. The settings are copied in, so icon placement
// needs nothing from the entity.
struct KyMiniMapIconsHead {
    KyMatrix transform;
    KyHUDMiniMapEntity::View view;
    KyHUDMiniMapEntity::Settings settings;
    int32_t count;
};

// Copies through memcpy because the records lie in a raw byte block. T must therefore be a type
// that survives a plain byte copy.
template <typename T>
T miniMapRead(const void* data) {
    T d;
    std::memcpy(static_cast<void*>(&d), data, sizeof(T));
    return d;
}

void miniMapCallback(void* data) {
    const auto d = miniMapRead<KyMiniMapCommand>(data);
    if (d.self) d.self->drawMap(d.transform, d.view);
}

// The icons in runs of one texture, each run one draw of textured quads
// whose colours ride on the vertices (the basic "3dXyzUvCol" program with
// the 2D transform as its matrix), corners placed here as the icon matrix
// would place them.
struct KyMiniMapIconVertex {
    float x, y, z, u, v;
    KyColor color;
};
static_assert(sizeof(KyMiniMapIconVertex) == 24);

// One quad takes 4 x 24 = 96 bytes of the scratch pad; a longer run is split into several draws.
constexpr int32_t kMiniMapMaxQuads = int32_t(KyGfxUtil::kScratchPadBytes / (4 * sizeof(KyMiniMapIconVertex)));

void miniMapIconsCallback(void* data) {
    const auto head = miniMapRead<KyMiniMapIconsHead>(data);
    KyGfx* gfx = KyGfx::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!gfx || !util || head.count <= 0) return;
    // Quad corners in the order of the quad index list (0 1 2, 0 2 3), the
    // split along the same diagonal as a strip of the unit quad.
    static const float kCorners[4][4] = {
        {-0.5f, 0.5f, 0.0f, 1.0f}, {0.5f, 0.5f, 1.0f, 1.0f}, {0.5f, -0.5f, 1.0f, 0.0f}, {-0.5f, -0.5f, 0.0f, 0.0f}};
    KyBasicShaders& shaders = util->getBasicShaders();
    KyGfxSortMaterial* material = shaders.get3dXyzUvColMaterial(1);
    KyGfxSortMaterial* queued = KyDrawShaders::material(KyDrawShaders::Shader::XyzUv2d, 1);
    // The command is queued under the 2D material, which has no vertex colours, so the pipeline
    // for coloured vertices is bound by hand here.
    if (material) gfx->setPipelineState(material->getPipelineState());
    shaders.set3dXyzUvColConstants(head.transform);
    auto* vertices = reinterpret_cast<KyMiniMapIconVertex*>(KyGfxUtil::getScratchPad(1));
    const uint8_t* records = static_cast<const uint8_t*>(data) + sizeof head;
    KyTexture* runTexture = nullptr;
    int32_t quads = 0;
    // Draws the quads gathered so far and starts again at the beginning of the scratch pad. With
    // no quads it draws nothing, which makes the final call after the loop fine for an empty run.
    auto flush = [&]() {
        const uint16_t* indices = quads > 0 ? util->getQuadIndices(quads) : nullptr;
        if (indices) {
            shaders.set3dXyzUvColTexture(runTexture);
            gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, uint32_t(4 * quads), uint32_t(2 * quads),
                                        indices, vertices);
        }
        quads = 0;
    };
    gfx->setCullMode(KyGfxCullMode::None);
    // The sine and cosine are the same for all icons of the view, so they are worked out once
    // outside the loop.
    const KySinCos view = KySinCos{std::sin(head.view.heading), std::cos(head.view.heading)};
    for (int32_t i = 0; i < head.count && vertices; ++i) {
        const auto icon = miniMapRead<KyHUDMiniMapEntity::Icon>(records + size_t(i) * sizeof(KyHUDMiniMapEntity::Icon));
        KyVector2 at;
        float alpha = 1.0f;
        if (!KyHUDMiniMapEntity::placeIcon(head.settings, head.view, view, icon, at, alpha)) continue;
        KyTexture* texture = icon.texture ? icon.texture : util->getWhiteTexture();
        // Only neighbours in the list are joined, which keeps the depth order intact: textures A,
        // A, B, A give three draws. The run also ends when the scratch pad is full.
        if (quads > 0 && (texture != runTexture || quads == kMiniMapMaxQuads)) flush();
        runTexture = texture;
        KyVector2 corners[4];
        KyHUDMiniMapEntity::iconCorners(head.view, icon, at, corners);
        const KyColor color = KyHUDMiniMapEntity::iconColor(icon.color, alpha);
        KyMiniMapIconVertex* quad = vertices + 4 * quads;
        for (int c = 0; c < 4; ++c)
            quad[c] = {corners[c].x, corners[c].y, 0.0f, kCorners[c][2], kCorners[c][3], color};
        ++quads;
    }
    flush();
    gfx->setCullMode(KyGfxCullMode::Back);
    // The sort bound the queued material for this command; leave it bound.
    if (material && queued) gfx->setPipelineState(queued->getPipelineState());
}

void miniMapReadVector2(const KyJsonContainer& v, KyVector2& out) {
    // Accepts [x, y] or an object with "X" and "Y". Any other type, a missing key included, leaves
    // the value as it was, which is what lets a track override just some defaults.
    if (v.getType() == KyJsonContainer::kArray && v.size() >= 2) {
        out = KyVector2(v[0].asFloat(), v[1].asFloat());
    } else if (v.getType() == KyJsonContainer::kObject) {
        out = KyVector2(v["X"].asFloat(), v["Y"].asFloat());
    }
}

void miniMapReadFloat(const KyJsonContainer& v, float& out) {
    // Non-numbers are ignored, so an absent key keeps the earlier layer's value.
    if (v.getType() == KyJsonContainer::kInt || v.getType() == KyJsonContainer::kFloat ||
        v.getType() == KyJsonContainer::kInt64)
        out = v.asFloat();
}

uint8_t miniMapByte(const KyJsonContainer& v, uint8_t fallback) {
    // Clamped before narrowing: 300 becomes 255, where a bare cast would wrap it to 44.
    return v.getType() == KyJsonContainer::kNull ? fallback : uint8_t(std::clamp(v.asInt(), 0, 255));
}

// One member's settings over what is there already.
void miniMapApply(const KyJsonContainer& m, KyHUDMiniMapEntity::Settings& s) {
    if (m.getType() != KyJsonContainer::kObject) return;
    miniMapReadVector2(m["Origin"], s.origin);
    miniMapReadFloat(m["Scale"], s.scale);
    miniMapReadFloat(m["ViewDist"], s.viewDist);
    miniMapReadFloat(m["Softness"], s.softness);
    const KyJsonContainer& c = m["WaterColor"];
    // A colour is replaced as a whole. A track that gives only "R" gets 0 for green and blue and
    // 255 for alpha, not the default entry's channels.
    if (c.getType() == KyJsonContainer::kObject)
        s.waterColor = KyColor(miniMapByte(c["R"], 0), miniMapByte(c["G"], 0), miniMapByte(c["B"], 0),
                               miniMapByte(c["A"], 255));
    const KyJsonContainer& clip = m["ClipRatio"];
    if (clip.getType() == KyJsonContainer::kArray && clip.size() >= 2) {
        s.clip1 = clip[0].asFloat();
        s.clip2 = clip[1].asFloat();
    }
}

// Ordinary alpha blending: the map's colour weighted by its alpha over what is already on screen.
KyPipelineStateParams miniMapBlend() {
    KyPipelineStateParams p;
    p.blendOn = 1;
    p.srcBlend = KyGfxBlendMode::SrcAlpha;
    p.dstBlend = KyGfxBlendMode::InvSrcAlpha;
    p.colorWrite = 1;
    return p;
}
}  // namespace

const KyTypeRecord KyHUDMiniMapEntity::kTypeRecord{"KyHUDMiniMapEntity", &KyEntity::kTypeRecord};

KyHUDMiniMapEntity::KyHUDMiniMapEntity() : KyEntity(0) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    // Opaque white stands for the player's own icon until loadSettings finds an "Owner" type.
    m_owner.color = KyColor(255, 255, 255, 255);
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Visible", m_visible));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Viewport", m_viewport));
    p.add(new Float("X", m_rect.x));
    p.add(new Float("Y", m_rect.y));
    p.add(new Float("Width", m_rect.width));
    p.add(new Float("Height", m_rect.height));
    m_anchor.addProperties(p);
    m_mask.addProperty(p, "Mask Image");
    m_script->addInputPlug("Show", KyParamDecl(), [this](const KyParams&) {
        m_visible = true;
        return KyRetVal::none();
    });
    m_script->addInputPlug("Hide", KyParamDecl(), [this](const KyParams&) {
        m_visible = false;
        return KyRetVal::none();
    });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) {
        // A track without a map texture draws nothing at all, icons included.
        if (m_visible && getMapTexture()) draw();
    });

    KyAssetFactory* factory = KyAssetFactory::instance();
    KyGfx* gfx = KyGfx::instance();
    KyGfxSort* sort = KyGfxSort::instance();
    if (factory) m_shader = factory->createAsset<KyShaderAsset>(kShaderName);
    // If any step from here to the material fails, m_material stays null, and draw() then leaves
    // out the map but still queues the icons.
    if (KyShaderProgram* program = m_shader ? m_shader->getProgram() : nullptr) {
        m_mapTransform = program->getConstantByName("gMapTransform");
        m_waterColor = program->getConstantByName("gWaterColor");
        m_distMinMax = program->getConstantByName("gDistMinMax");
        m_screenSize = program->getConstantByName("gScreenSize");
        m_linesHeight = program->getConstantByName("gLinesHeight");
        m_mapSampler = program->getSamplerIndexByName("gMapTexture");
        m_maskSampler = program->getSamplerIndexByName("gMaskTexture");
        m_linesSampler = program->getSamplerIndexByName("LinesTexture");
        // The order is screen position, window coordinate, map coordinate, just as buildMapStrip
        // fills a vertex.
        KyVertexDeclarationParams layout;
        layout.addElement(0, KyGfxVertexElementType::Float2, KyGfxVertexUsage::Position, 0);
        layout.addElement(0, KyGfxVertexElementType::Float2, KyGfxVertexUsage::TexCoord, 0);
        layout.addElement(0, KyGfxVertexElementType::Float2, KyGfxVertexUsage::TexCoord, 1);
        KyVertexDeclaration* declaration = gfx && sort ? gfx->createVertexDeclaration(layout, program) : nullptr;
        if (declaration) {
            if (KyPipelineState* pipeline = gfx->createPipelineState(program, declaration, miniMapBlend())) {
                m_material = sort->createMaterial(pipeline, KyGfxSortMaterialDesc());
                // The local references are given up once the material has been created; the
                // declaration's is dropped even if no pipeline came of it.
                pipeline->removeRef();
            }
            declaration->removeRef();
        }
    }
    loadSettings();
}

void KyHUDMiniMapEntity::loadSettings() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!factory) return;
    KyDBAsset* db = factory->createAsset<KyDBAsset>("MiniMapDB");
    if (!db) return;
    const KyJsonContainer& data = db->getData();
    const KyJsonContainer& defaults = data["Default"];
    const std::string& trackName = KyGameConfig::current().trackName;
    const KyJsonContainer& track = trackName.empty() ? KyJsonContainer::null : data[trackName];
    // Defaults go first and the track second, since each call overwrites only what its entry
    // holds.
    miniMapApply(defaults, m_settings);
    miniMapApply(track, m_settings);
    const KyJsonContainer& texture = track["Texture"];
    // The map picture comes from the track's entry alone; there is no default to fall back on.
    if (texture.getType() == KyJsonContainer::kString && !texture.asString().empty())
        m_mapTexture = factory->createAsset<KyTextureAsset>(texture.asCString());
    const KyJsonContainer& types = defaults["Types"];
    std::vector<std::string> names;
    types.getMemberKeys(names);
    for (const std::string& name : names) {
        const KyJsonContainer& image = types[name]["Image"];
        if (image.getType() != KyJsonContainer::kString || image.asString().empty()) continue;
        KyTextureAsset* asset = factory->createAsset<KyTextureAsset>(image.asCString());
        if (!asset) continue;
        KyTextureAsset*& slot = m_markers[hashFnv32(name.c_str())];
        // Markers are keyed by the hash of the type name. If two names share a hash the later one
        // takes the slot, and the earlier asset is released here so its reference is not lost.
        if (slot) factory->releaseAsset(slot);
        slot = asset;
    }
    // Released only now, because the track, defaults and types used above are references into its
    // data.
    factory->releaseAsset(db);
    if (const KyTrackManager* tracks = KyTrackManager::instance()) {
        // Filled through a local, so a failed lookup leaves the default owner icon unchanged.
        KyMiniMapIcon owner;
        if (tracks->getMiniMapIconType("Owner", owner)) m_owner = owner;
    }
}

KyHUDMiniMapEntity::~KyHUDMiniMapEntity() {
    // Queued map and icon commands read the material, the shader's handles
    // and these textures (the mask too, which the property list frees after
    // this body): let the render thread finish with them first.
    if (KyGfxSort* sort = KyGfxSort::instance()) {
        sort->flush();
        if (m_material) sort->releaseMaterial(m_material);
    }
    m_material = nullptr;
    if (KyAssetFactory* factory = KyAssetFactory::instance()) {
        if (m_shader) factory->releaseAsset(m_shader);
        if (m_mapTexture) factory->releaseAsset(m_mapTexture);
        for (auto& marker : m_markers) factory->releaseAsset(marker.second);
    }
    m_shader = nullptr;
    m_mapTexture = nullptr;
    m_markers.clear();
}

void KyHUDMiniMapEntity::onPostLoad() {
    int32_t viewport = 0;
    // Outside a viewport container the "Viewport" property keeps its value.
    if (KyViewportContainerEntity::findViewport(this, viewport)) m_viewport = viewport;
}

KyTexture* KyHUDMiniMapEntity::getMapTexture() const { return m_mapTexture ? m_mapTexture->getTexture() : nullptr; }

KyTexture* KyHUDMiniMapEntity::getMarkerTexture(uint32_t typeId) const {
    const auto it = m_markers.find(typeId);
    return it != m_markers.end() ? it->second->getTexture() : nullptr;
}

void KyHUDMiniMapEntity::buildView(View& out) const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    m_anchor.apply(p.toNormalized(m_rect), out.rect);
    // Without a boat the map is centred on the world origin and unturned.
    out.centre = KyVector2(0.0f, 0.0f);
    out.heading = 0.0f;
    if (const KyBoatEntity* boat = KyHUDBoat::get(m_viewport)) {
        const KyVector3 position = boat->getTransform()->getWorldPosition();
        const KyVector3 right = boat->getCamera().getCameraTransform().getRow(0);
        out.centre = KyVector2(position.x, position.y);
        // The heading is the angle of the camera's right axis, not the boat's, so the map follows
        // the view. Right along +x gives 0, with +y up on the map; right along +y gives a quarter
        // turn.
        out.heading = std::atan2(right.y, right.x);
    }
}

void KyHUDMiniMapEntity::buildIcons(std::vector<Icon>& out) const {
    out.clear();
    const KyTrackManager* tracks = KyTrackManager::instance();
    if (!tracks || tracks->getMiniMapIcons().empty()) return;
    const KyBoatEntity* own = KyHUDBoat::get(m_viewport);
    KyGfxUtil* util = KyGfxUtil::instance();
    KyTexture* white = util ? util->getWhiteTexture() : nullptr;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    out.reserve(tracks->getMiniMapIcons().size());
    for (const auto& [entity, registered] : tracks->getMiniMapIcons()) {
        if (!entity) continue;
        // The viewport's own boat takes the owner style in place of the type it was registered
        // with.
        const KyMiniMapIcon& type = entity == own ? m_owner : registered;
        const KyMatrix& world = entity->getTransform()->getWorldTransform();
        Icon icon;
        // Row 3 of the world matrix is the translation; the map uses x and y and ignores height.
        icon.x = world[3][0];
        icon.y = world[3][1];
        // Only a turning type reads the heading.
        icon.yaw = type.rotate ? std::atan2(world[0][1], world[0][0]) : 0.0f;
        KyTexture* marker = getMarkerTexture(type.typeId);
        icon.texture = marker ? marker : white;
        if (icon.texture) {
            // Texture pixels become normalised screen units. A 32-pixel marker with an inverse
            // width of 1/1280 is 0.025 wide. The white fallback texture is sized by its own pixels
            // in the same way.
            icon.width = float(icon.texture->getWidth()) * p.invAuthoringWidth;
            icon.height = float(icon.texture->getHeight()) * p.invAuthoringHeight;
        }
        icon.clamp = type.clamp;
        icon.rotate = type.rotate;
        icon.color = type.color;
        icon.depth = type.depth;
        out.push_back(icon);
    }
    // Deepest first, equal depths in registration order. An insertion sort:
    // stable without the buffer a stable sort takes from the heap each
    // frame, and the list comes nearly sorted (types register in runs).
    for (size_t i = 1; i < out.size(); ++i) {
        // Equal depths count as already in order, here and in the shift below, which keeps the
        // sort stable: depths 1, 3a, 3b end as 3a, 3b, 1.
        if (out[i].depth <= out[i - 1].depth) continue;
        const Icon moving = out[i];
        size_t j = i;
        for (; j > 0 && out[j - 1].depth < moving.depth; --j) out[j] = out[j - 1];
        out[j] = moving;
    }
}

void KyHUDMiniMapEntity::draw() {
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!sort || !getMapTexture()) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const KyMatrix transform = (util ? util->getMatrix() : KyMatrix::kIdentity) * getUIScreenToClip();
    View view;
    buildView(view);
    if (m_material) {
        auto* block = sort->allocateCommandData(sizeof(KyMiniMapCommand), 16);
        if (block) {
            const KyMiniMapCommand command{this, transform, view};
            std::memcpy(block, &command, sizeof command);
            // The offset gives the map a sort depth of its own, apart from the icons, which are
            // queued at p.depth.
            sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::UiModulate, m_material, nullptr,
                                               &miniMapCallback, p.depth + kMapDepthOffset);
        }
    }
    std::vector<Icon>& icons = m_icons;  // kept between frames for its storage
    buildIcons(icons);
    // The map is already queued at this point, so a HUD without icons still shows it.
    if (icons.empty()) return;
    const KyMiniMapIconsHead head{transform, view, m_settings, int32_t(icons.size())};
    // The layout is head first, then the icons without a gap, as miniMapIconsCallback steps
    // through them.
    const uint32_t bytes = uint32_t(sizeof head + icons.size() * sizeof(Icon));
    auto* block = static_cast<uint8_t*>(sort->allocateCommandData(bytes, 16));
    if (!block) return;
    std::memcpy(block, &head, sizeof head);
    std::memcpy(block + sizeof head, icons.data(), icons.size() * sizeof(Icon));
    sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::UiModulate,
                                       KyDrawShaders::material(KyDrawShaders::Shader::XyzUv2d, 1), nullptr,
                                       &miniMapIconsCallback, p.depth);
}

void KyHUDMiniMapEntity::buildMapStrip(const Settings& s, int32_t width, int32_t height, const View& view,
                                       Vertex out[4]) {
    // The map's extent in world units: 1024 pixels at scale 2 span 2048. A boat at x 512 then sits
    // at u 0.25 plus the origin, and a view distance of 256 reaches 0.125 to either side. The
    // floor of 1 keeps an empty texture size from making the extent zero.
    const float w = float(std::max(width, 1)) * s.scale;
    const float h = float(std::max(height, 1)) * s.scale;
    const float uc = view.centre.x / w + s.origin.x;
    const float vc = view.centre.y / h + s.origin.y;
    const float du = s.viewDist / w;
    const float dv = s.viewDist / h;
    const KySinCos sc = fastSinCos(view.heading);
    const KyRect& r = view.rect;
    const float corners[4][2] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}};
    const float window[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    // Corner offsets in strip order: top-left, bottom-left, top-right, bottom-right. The top edge
    // gets +dv because v grows with world y while screen y grows downwards.
    const float local[4][2] = {{-du, dv}, {-du, -dv}, {du, dv}, {du, -dv}};
    for (int i = 0; i < 4; ++i) {
        const float a = local[i][0], b = local[i][1];
        // Turns each offset by the heading about the boat's map coordinate, so the window's right
        // edge looks along the camera's right axis.
        out[i] = {corners[i][0], corners[i][1], window[i][0], window[i][1], uc + a * sc.cos - b * sc.sin,
                  vc + a * sc.sin + b * sc.cos};
    }
}

bool KyHUDMiniMapEntity::placeIcon(const Settings& s, const View& view, const Icon& icon, KyVector2& at,
                                   float& alpha) {
    // Convenience form for a single icon; a loop over many should pass the sine and cosine in.
    return placeIcon(s, view, KySinCos{std::sin(view.heading), std::cos(view.heading)}, icon, at, alpha);
}

bool KyHUDMiniMapEntity::placeIcon(const Settings& s, const View& view, const KySinCos& heading, const Icon& icon,
                                   KyVector2& at, float& alpha) {
    // A view distance of 0 is taken as 1 to avoid dividing by zero. From here on distances are in
    // view distances: 300 units away at a distance of 400 gives 0.75.
    const float dist = s.viewDist != 0.0f ? s.viewDist : 1.0f;
    float dx = (icon.x - view.centre.x) / dist;
    float dy = (icon.y - view.centre.y) / dist;
    const float e = std::sqrt(dx * dx + dy * dy);
    // An unclamped icon at exactly clip2 is dropped too; with a fade band its alpha would be 0
    // there anyway.
    if (e >= s.clip2 && !icon.clamp) return false;
    if (icon.clamp) {
        if (e > s.clip2) {
            // Pulls the icon back along its own direction to the rim. With clip2 0.9 and e 1.8
            // both parts are halved, so the bearing stays right while the distance is cut.
            dx *= s.clip2 / e;
            dy *= s.clip2 / e;
        }
        alpha = 1.0f;
    } else {
        const float band = s.clip2 - s.clip1;
        // Fades from clip1 out to clip2: with 0.8 and 1.0, an icon at 0.9 gets 0.5. A band of zero
        // or less means a hard edge at full alpha.
        alpha = band > 0.0f ? std::min(1.0f, (s.clip2 - e) / band) : 1.0f;
    }
    const float c = heading.cos, sn = heading.sin;
    const KyRect& r = view.rect;
    // Projects the offset onto the camera's right axis for x and onto the axis ahead for y. The y
    // term is subtracted because screen y grows downwards. An offset of one view distance to the
    // right lands on the right edge of the rectangle.
    at.x = r.x + r.width * 0.5f + r.width * 0.5f * (dx * c + dy * sn);
    at.y = r.y + r.height * 0.5f - r.height * 0.5f * (dy * c - dx * sn);
    return true;
}

KyMatrix KyHUDMiniMapEntity::iconMatrix(const View& view, const Icon& icon, const KyVector2& at,
                                        const KyMatrix& transform) {
    KyMatrix m;
    if (icon.rotate) {
        // An entity whose heading equals the view's gets angle 0 and stands upright; others turn
        // by the difference.
        const float a = view.heading - icon.yaw;
        const float c = std::cos(a), s = std::sin(a);
        m[0][0] = c;
        m[0][1] = s;
        m[1][0] = -s;
        m[1][1] = c;
    }
    KyMatrix size;
    size[0][0] = icon.width;
    size[1][1] = icon.height;
    size[3][0] = at.x;
    size[3][1] = at.y;
    // The unit quad is turned first and scaled afterwards. Width and height are normalised by
    // different authoring sizes, so turning after scaling would skew a square marker.
    return m * size * transform;
}

void KyHUDMiniMapEntity::iconCorners(const View& view, const Icon& icon, const KyVector2& at, KyVector2 out[4]) {
    static const float kLocal[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    float c = 1.0f, s = 0.0f;
    if (icon.rotate) {
        const float a = view.heading - icon.yaw;
        c = std::cos(a);
        s = std::sin(a);
    }
    // The rows of iconMatrix without the outer transform.
    const float xx = c * icon.width, xy = s * icon.height, yx = -s * icon.width, yy = c * icon.height;
    for (int i = 0; i < 4; ++i) {
        const float px = kLocal[i][0], py = kLocal[i][1];
        // Without rotation, a 0.1 by 0.2 icon at (0.5, 0.5) has its first corner at (0.45, 0.6). A
        // change to iconMatrix has to be repeated here, or the two would place icons differently.
        out[i] = KyVector2(px * xx + py * yx + at.x, px * xy + py * yy + at.y);
    }
}

KyColor KyHUDMiniMapEntity::iconColor(const KyColor& color, float alpha) {
    KyColor out = color;
    // The placement alpha scales the type's own alpha: 200 at 0.5 gives 100. The clamp comes
    // before the cast, so the result always fits a byte.
    out.a = uint8_t(std::clamp(std::round(float(color.a) * alpha), 0.0f, 255.0f));
    return out;
}

// Runs from the queued command, so it reads the material, settings and textures as they are at
// that moment, while transform and view are the ones captured by draw().
void KyHUDMiniMapEntity::drawMap(const KyMatrix& transform, const View& view) const {
    KyGfx* gfx = KyGfx::instance();
    KyTexture* map = getMapTexture();
    if (!gfx || !m_material || !map) return;
    KyShaderProgram* program = m_material->getProgram();
    const KyGameGfxUtil* gameGfx = KyGameGfxUtil::instance();
    KyTexture* lines = gameGfx ? gameGfx->getARLinesTexture() : nullptr;
    int width = 0, height = 0;
    gfx->getCurrentRenderTargetSize(&width, &height);
    const KyColor& water = m_settings.waterColor;
    program->setConstantMatrix(m_mapTransform, transform);
    program->setConstantFloat4(m_waterColor, float(water.r) / 255.0f, float(water.g) / 255.0f,
                               float(water.b) / 255.0f, float(water.a) / 255.0f);
    // The softness is spread evenly around 0.5: a value of 0.2 gives the limits 0.4 and 0.6, and 0
    // makes both limits 0.5.
    program->setConstantFloat2(m_distMinMax, 0.5f - m_settings.softness * 0.5f, 0.5f + m_settings.softness * 0.5f);
    program->setConstantFloat2(m_screenSize, float(width), float(height));
    // A height of 0 goes with the white texture bound below when there is no lines texture.
    program->setConstantFloat(m_linesHeight, lines ? float(lines->getHeight()) : 0.0f);
    KyGfxUtil* util = KyGfxUtil::instance();
    KyTexture* white = util ? util->getWhiteTexture() : nullptr;
    KyTexture* mask = m_mask.getTexture();
    // A negative sampler index is skipped. Missing mask or lines textures are replaced by white,
    // so those samplers do not keep a texture from an earlier draw.
    if (m_mapSampler >= 0) gfx->setTexture(m_mapSampler, map);
    if (m_maskSampler >= 0) gfx->setTexture(m_maskSampler, mask ? mask : white);
    if (m_linesSampler >= 0) gfx->setTexture(m_linesSampler, lines ? lines : white);
    Vertex strip[4];
    // Built at draw time, as the strip depends on the map texture's pixel size.
    buildMapStrip(m_settings, map->getWidth(), map->getHeight(), view, strip);
    gfx->setCullMode(KyGfxCullMode::None);
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, strip);
    gfx->setCullMode(KyGfxCullMode::Back);
}

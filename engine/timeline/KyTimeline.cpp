/*
 * Owns the layers and passes start, stop, advance, load and save down to their tracks and keys. A
 * timeline works in one of two modes: normally load() creates layers through the factory, but
 * after captureDefaults() the existing tree is fixed, and load and save only exchange property
 * data matched by GUID. Playback runs from start() to stop(), and advance() does nothing outside
 * it.
 */
#include "KyTimeline.h"

#include "KyFastContainer.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyTimelineChildren.h"
#include "KyTimelineFactory.h"
#include "KyTimelineKey.h"
#include "KyTimelineLayer.h"
#include "KyTimelineTrack.h"

#include <cstring>

const KyTypeRecord KyTimeline::kTypeRecord{"KyTimeline", nullptr};

KyTimeline::KyTimeline() {
    m_properties.add(new KyBasicProperty<int32_t, KyProperty::kInt>("FPS", m_fps));
    m_properties.add(new KyCineTimeProperty("Total Time", m_totalTime, this));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Zoom Factor", m_zoomFactor));
}

KyTimeline::~KyTimeline() {
    for (KyTimelineLayer* layer : m_layers) delete layer;
    m_layers.clear();
}

// Takes ownership: the destructor deletes each entry, so a layer must be added only once. The back
// pointer is set before the layer joins the list.
void KyTimeline::addLayer(KyTimelineLayer* layer) {
    if (!layer) return;
    layer->setTimeline(this);
    m_layers.push_back(layer);
}

void KyTimeline::start() {
    if (m_playing) return;
    onStart();
    for (KyTimelineLayer* layer : m_layers) {
        layer->onStart();
        for (KyTimelineTrack* track : layer->getTracks()) {
            // Sorted on each start, before the track's own onStart(), so tracks begin with their
            // keys in order even after edits.
            track->sortKeys();
            track->onStart();
        }
    }
    // Must be set before the call below, because advance() returns at once while not playing.
    // onStarted() therefore runs when all layers have already been advanced to time 0.
    m_playing = true;
    advance(0.0f);
    for (KyTimelineLayer* layer : m_layers) layer->onStarted();
}

void KyTimeline::stop() {
    if (!m_playing) return;
    for (KyTimelineLayer* layer : m_layers) {
        // Tracks stop before their layer, so they can still act on a layer that has not shut down.
        for (KyTimelineTrack* track : layer->getTracks()) track->onStop();
        layer->onStop();
    }
    onStop();
    m_playing = false;
}

void KyTimeline::advance(float time) {
    if (!m_playing) return;
    m_currentTime = time;
    for (KyTimelineLayer* layer : m_layers) {
        // Tracks go first so that the layer's own advance sees what they changed; the cinematic
        // actors read their transform there.
        for (KyTimelineTrack* track : layer->getTracks()) track->onAdvance(time);
        layer->onAdvance(time);
    }
    onAdvance(time);
}

void KyTimeline::load(const KyFastContainer& data) {
    if (m_templated) {
        loadTemplated(data);
        return;
    }
    const KyFastContainer layers = data["Layers"];
    // Without a factory no layers are created, but the timeline's own properties still load.
    if (const KyTimelineFactory* factory = KyTimelineFactory::instance())
        KyTimelineChildren::load(
            layers, "LayerType", "KyTimeline", "layer", [&](const char* type) { return factory->createLayer(this, type); },
            [&](KyTimelineLayer* layer) { addLayer(layer); });
    m_properties.load(data);
    onLoad(data);
}

void KyTimeline::loadTemplated(const KyFastContainer& data) {
    for (KyTimelineLayer* layer : m_layers) {
        const KyFastContainer layerData = data[layer->getGuid().c_str()];
        // Absent data means nothing was overridden: the layer keeps its current values, and
        // neither it nor its tracks get an onLoad() call. Tracks below follow the same rule.
        if (layerData.isNull()) continue;
        layer->getProperties().load(layerData);
        for (KyTimelineTrack* track : layer->getTracks()) {
            const KyFastContainer trackData = layerData[track->getGuid().c_str()];
            if (trackData.isNull()) continue;
            track->getProperties().load(trackData);
            for (KyTimelineKey* key : track->getKeys()) {
                const KyFastContainer keyData = trackData[key->getGuid().c_str()];
                if (keyData.getType() != KyJsonContainer::kNull) key->getProperties().load(keyData);
            }
            // Called after the keys have their values, as the layer's onLoad() is called after its
            // tracks, so each hook sees finished children.
            track->onLoad(trackData);
        }
        layer->onLoad(layerData);
    }
    onLoad(data);
}

void KyTimeline::save(KyJsonContainer& json) const {
    if (m_templated) {
        saveTemplated(json);
        return;
    }
    KyTimelineChildren::save(json["Layers"], m_layers, "LayerType");
    m_properties.save(json);
    onSave(json);
}

void KyTimeline::saveTemplated(KyJsonContainer& json) const {
    for (const KyTimelineLayer* layer : m_layers) {
        // Each level is built in a local container and attached only if something was written to
        // it, so untouched parts leave no empty entries. A single changed key still brings in its
        // track and layer, because attaching the key makes their containers non-null.
        KyJsonContainer layerData;
        layer->getProperties().save(layerData);
        for (const KyTimelineTrack* track : layer->getTracks()) {
            KyJsonContainer trackData;
            track->getProperties().save(trackData);
            for (const KyTimelineKey* key : track->getKeys()) {
                KyJsonContainer keyData;
                key->getProperties().save(keyData);
                if (keyData.getType() != KyJsonContainer::kNull) trackData[key->getGuid()] = std::move(keyData);
            }
            if (trackData.getType() != KyJsonContainer::kNull) layerData[track->getGuid()] = std::move(trackData);
        }
        if (layerData.getType() != KyJsonContainer::kNull) json[layer->getGuid()] = std::move(layerData);
    }
}

void KyTimeline::captureDefaults() {
    // Switches load() and save() to the GUID-matched form. The template's layers must already be
    // loaded, since load() creates none from here on.
    m_templated = true;
    m_properties.captureDefaults();
    for (KyTimelineLayer* layer : m_layers) {
        layer->getProperties().captureDefaults();
        for (KyTimelineTrack* track : layer->getTracks()) {
            track->getProperties().captureDefaults();
            for (KyTimelineKey* key : track->getKeys()) key->getProperties().captureDefaults();
        }
    }
}

KyTimelineLayer* KyTimeline::findLayer(const char* name) const {
    if (!name) return nullptr;
    const size_t length = std::strlen(name);
    for (KyTimelineLayer* layer : m_layers) {
        const std::string& own = layer->getName();
        // An exact, case-sensitive match; comparing lengths first keeps "Cam" from matching
        // "Camera". When names repeat, the layer added first wins.
        if (own.size() == length && std::memcmp(own.data(), name, length) == 0) return layer;
    }
    return nullptr;
}

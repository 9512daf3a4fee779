"""The sample race's podium scene, played once when the player finishes.

The first three boats by race place float side by side on the water
beyond the jetty's far end, the winner in the middle, each held at its mark
and heading by its game-boat layer while the water lifts it. A second into
the scene the winner's driver plays its win clip. Behind them a banner off
the jetty's end carries the winner's number 1 in a flame paint, and a
police siren blinks blue on a post at the quay's corner. The camera drifts
in from the open water, looking at the winner; the scene fades in and ends
after PODIUM_TIME seconds, when the boats leave play again. The race's own
boats are not touched: the podium boats are copies made from their data.

The generic event "PlayerFinished", which the race sends when a local
player crosses the finish, starts it.
"""

PODIUM_TIME = 8.0            # s
PODIUM_FADE = 0.5            # s
PODIUM_Y = 24.0              # m, beyond the jetty's far end (y 18)
PODIUM_X = 182.0             # the jetty's centre line
PODIUM_SPACING = 6.0         # m between the boats
PODIUM_PLACES = ((1, 0.0), (2, -1.0), (3, 1.0))   # place, side (x offset in spacings)
PODIUM_WIN_CLIP = "DriverWin"
PODIUM_CAMERA = ((0.0, (191.0, 50.0, 6.2)), (PODIUM_TIME, (185.5, 44.0, 4.5)))
PODIUM_LOOK_AT = (PODIUM_X, PODIUM_Y - 2.0, 1.0)
PODIUM_BANNER = (PODIUM_X, 19.3, 1.0)      # just off the jetty's far end, clear of its smoke
PODIUM_BANNER_SKIN = "Flame"
PODIUM_SIREN = (183.2, 17.6, 2.4)          # on a post at the deck's far corner
PODIUM_SIREN_PATTERN = "0,1;0.7,1;0.8,0;0.9,0;1,1"   # lit for most of each second, then a dark blink
PODIUM_SIREN_COLOR = {"R": 40, "G": 90, "B": 255, "A": 255}
GLOW_TEXTURE = "Corona/Glow"


def num(x):
    r = round(x, 4)
    return 0.0 if r == 0 else r


def position_track(guid, keys, curve=None):
    track = {"TrackType": "KyTimelinePositionTrack", "Guid": guid,
             "Keys": [{"KeyType": "KyTimelinePositionKey", "Guid": "%s-%d" % (guid, k), "Time": t,
                       "Pos X": num(p[0]), "Pos Y": num(p[1]), "Pos Z": num(p[2])}
                      for k, (t, p) in enumerate(keys)]}
    if curve:
        track["Curve Type"] = curve
    return track


def heading_track(guid, heading):
    return {"TrackType": "KyTimelineRotationTrack", "Guid": guid,
            "Keys": [{"KeyType": "KyTimelineRotationKey", "Guid": guid + "-0", "Time": 0.0,
                      "Rot X": 0.0, "Rot Y": 0.0, "Rot Z": num(heading)}]}


def podium_boat(place, side):
    """A game boat of the boat at `place`, facing the camera (+Y)."""
    name = "Place%d" % place
    at = (PODIUM_X + side * PODIUM_SPACING, PODIUM_Y, 0.0)
    tracks = [position_track("podium-%s-pos" % name, [(0.0, at)]), heading_track("podium-%s-rot" % name, 0.0)]
    if place == 1:
        tracks.append({"TrackType": "KyTimelineNoteTrack", "Guid": "podium-win",
                       "Keys": [{"KeyType": "KyCinematicGameBoatPlayAnim", "Guid": "podium-win-0", "Time": 1.0,
                                 "Duration": 0.0, "Blend In Time": 0.3, "Blend Out Time": 0.0,
                                 "Anim 1": PODIUM_WIN_CLIP}]})
    return {"LayerType": "KyCinematicPodiumBoat", "Guid": "podium-" + name, "Name": name, "Place": place,
            "Tracks": tracks}


def podium():
    """The podium cinematic and the node that starts it."""
    target = {"LayerType": "KyTimelineTransformLayer", "Guid": "podium-target", "Name": "Target",
              "Tracks": [position_track("podium-target-pos", [(0.0, PODIUM_LOOK_AT)])]}
    camera = {"LayerType": "KyCinematicCameraActor", "Guid": "podium-camera", "Name": "Camera",
              "Near Plane": 0.5, "Far Plane": 1000.0, "Vertical FOV": 50.0,
              "Tracks": [position_track("podium-camera-pos", PODIUM_CAMERA),
                         {"TrackType": "KyTimelineRotLookAtTrack", "Guid": "podium-aim",
                          "Keys": [{"KeyType": "KyTimelineSetLookAtTargetKey", "Guid": "podium-aim-0",
                                    "Time": 0.0, "Target": "Target"}]}]}
    banner = {"LayerType": "KyCinematicPaintedPropActor", "Guid": "podium-banner", "Name": "Banner",
              "Model": "PodiumBanner", "Skin": PODIUM_BANNER_SKIN, "Decal Number": 1,
              "Tracks": [position_track("podium-banner-pos", [(0.0, PODIUM_BANNER)])]}
    siren = {"LayerType": "KyCinematicSirenActor", "Guid": "podium-siren", "Name": "Siren",
             "Texture Name": GLOW_TEXTURE, "Texture Size": 2.5, "Texture Color": PODIUM_SIREN_COLOR,
             "Query Radius": 0.3, "Cheap": True, "Pattern": PODIUM_SIREN_PATTERN,
             "Tracks": [position_track("podium-siren-pos", [(0.0, PODIUM_SIREN)]),
                        heading_track("podium-siren-rot", 180.0)]}
    layers = [target, camera] + [podium_boat(place, side) for place, side in PODIUM_PLACES] + [banner, siren]
    cinematic = {"type": "KyCinematicEntity", "name": "Podium",
                 "data": {"Properties": {"Fade In": True, "Fade Time": PODIUM_FADE, "One Shot": True},
                          "Components": {"KyTimelineComponent": {"Total Time": PODIUM_TIME, "Layers": layers}}}}
    start = {"type": "KyGenericEventEntity", "name": "PodiumStart",
             "data": {"Properties": {"Event Name": "PlayerFinished"},
                      "Components": {"KyScriptComponent": {"Plugs": {"OnReceived": {"Connections": [
                          {"EntityName": "Root/Podium", "PlugName": "Start"}]}}}}}}
    return [cinematic, start]

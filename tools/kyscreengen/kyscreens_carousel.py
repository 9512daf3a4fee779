"""The carousel screens as kyscreengen.py writes them: the main menu, whose
entries are a carousel of authored list items, and the track and
championship carousels it opens.

  Screens/MainMenu      Career, Quick Race, Challenge, Split Screen,
                        Online (Screens/NetGame_Online,
                        kyscreens_netgame.py), Settings, Quit; Left and Right (or a drag, a flick,
                        a tap) move them, Enter or a tap on the centred one
                        picks it; the centred entry is kept for the
                        session ("Session"), so every start opens on Career
  Screens/QuickRace     the tracks of the quick race; picking one opens the
                        boat choice
  Screens/Challenge     the tracks of the challenge; picking one starts the
                        challenge on it
  Screens/Championship  the championships of a split-screen game; picking
                        one opens the players' controller assignment
                        (Screens/SplitScreenSelect, kyscreens_splitscreen.py)
  Screens/SeriesOverview  the career's series (from Career), with the tier
                        strip above the carousel: a pill per tier and, for
                        the centred series' tier, a box per series with a
                        marker; its name, description and stars below
  Screens/EventOverview   the events of the series picked there: name, type,
                        laps, track, the prize and result needed for each
                        of the first three places, the best result and the
                        series' stars; a locked event shows its lock text
                        and does not start, picking another starts it

Each screen's Back (Escape, pad B) goes back to the screen before it. The
functions take the generator module `g` for its shared helpers (connect,
action, pad_input, on_start, game_text)."""
import kyscreens_garage as garage


# The carousel's band and boxes.
DISPLAY_RECT = {"X": 0, "Y": 330, "W": 1620, "H": 360}
BORDER_INSIDE, BORDER_OUTSIDE = "UI/BorderInside", "UI/BorderOutside"
GOLD = {"R": 255, "G": 214, "B": 120, "A": 255}
NAVY = {"R": 14, "G": 28, "B": 56, "A": 200}

# Main menu entries in order: (entity name, string id, picture).
MENU_ENTRIES = [
    ("Career", "Menu_Career", "UI/Menu/Career"),
    ("QuickRace", "Menu_QuickRace", "UI/Menu/QuickRace"),
    ("Challenge", "Menu_Challenge", "UI/Menu/Challenge"),
    ("SplitScreen", "Menu_SplitScreen", "UI/Menu/SplitScreen"),
    ("Online", "Menu_Online", "UI/Menu/Online"),
    ("Settings", "Menu_Settings", "UI/Menu/Settings"),
    ("Quit", "Menu_Quit", "UI/Menu/Quit"),
]
MENU_TEXTURES = [picture for _, _, picture in MENU_ENTRIES]

STRINGS = {
    "Menu_Career": "Career",
    "Menu_Career_Desc": "Race the series of the career and earn your place.",
    "Menu_QuickRace_Desc": "Pick a track and race at once.",
    "Menu_Challenge": "Challenge",
    "Menu_Challenge_Desc": "Race against the recorded runs of a track.",
    "Menu_SplitScreen": "Split Screen",
    "Menu_SplitScreen_Desc": "Championships for several players on one screen.",
    "Menu_Online": "Online",
    "Menu_Online_Desc": "Find a match on the network or create one, and race other players.",
    "Menu_Settings": "Settings",
    "Menu_Settings_Desc": "Sound, controls and graphics.",
    "Menu_Quit_Desc": "Leave the game.",
    "Carousel_SelectedItem": "[[SELECTED_LIST_ITEM]]",
    "Carousel_SelectedItemDesc": "[[SELECTED_LIST_ITEM_DESC]]",
    "Carousel_SelectedTrack": "[[SELECTED_TRACK]]",
    "Carousel_SelectedTrackDesc": "[[SELECTED_TRACK_DESC]]",
    "Carousel_ChampName": "[[CHAMP_NAME]]",
    "Carousel_ChampEvents": "Events: [[CHAMP_TOTAL_EVENTS]]",
    "QuickRace_Heading": "Quick Race",
    "Challenge_Heading": "Challenge",
    "Championship_Heading": "Split Screen Championship",
    "Sample_Desc": "A loop round the bay, past the harbour lights.",
    "SampleChamp": "Sample Championship",
    "SampleChamp_Desc": "Two races on the bay.",
}


# The tier strip over the series carousel.
STRIP_RECT = {"X": 310, "Y": 250, "W": 1000, "H": 56}
LOCK_PICTURE = "UI/Lock"
SKY = {"R": 90, "G": 170, "B": 240, "A": 255}

CAREER_STRINGS = {
    "Career_Heading": "Career",
    "Career_SelectedSeries": "[[SELECTED_SERIES]]",
    "Career_SelectedSeriesDesc": "[[SELECTED_SERIES_DESC]]",
    "Career_SeriesStars": "Stars [[SELECTED_SERIES_STARS_EARNED]] of [[SELECTED_SERIES_STARS_MAX]]",
    "Career_SelectedEvent": "[[SELECTED_EVENT]]",
    "Career_EventFacts": "[[SELECTED_EVENT_TYPE]]  -  [[SELECTED_EVENT_LAP_COUNT]]  -  [[SELECTED_TRACK]]",
    "Career_OneLap": "1 lap",
    "Career_Laps": "# laps",
    "Career_EventPrizes": ("[[SELECTED_EVENT_PLACE_1_LABEL]] [[SELECTED_EVENT_PLACE_1_PRIZE]]    "
                           "[[SELECTED_EVENT_PLACE_2_LABEL]] [[SELECTED_EVENT_PLACE_2_PRIZE]]    "
                           "[[SELECTED_EVENT_PLACE_3_LABEL]] [[SELECTED_EVENT_PLACE_3_PRIZE]]"),
    "Career_EventBest": ("Best [[SELECTED_EVENT_BEST_SCORE]]    "
                         "Stars [[SELECTED_SERIES_STARS_EARNED]] of [[SELECTED_SERIES_STARS_MAX]]"),
}
STRINGS.update(CAREER_STRINGS)


def locked_text_props(prefix="Locked Text"):
    """A locked item's text: centred in the lower part of the item."""
    return {prefix + " Font": "LoadingTip", prefix + " Horizontal Alignment": "center",
            prefix + " Vertical Alignment": "center", prefix + " Wordbreak": True, prefix + " ShrinkToFit": True,
            prefix + " Rect": {"X": 30, "Y": 275, "W": 420, "H": 75}}


def carousel(name, overview, data_name=None, data_method="Session"):
    """A horizontal list over the overview entity named `overview`, taking
    the focus at start."""
    props = {"List Display Rect": DISPLAY_RECT, "Inter-item Space": 100,
             "Item Border Width": {"X": 10, "Y": 10}, "Item Border Bubble Size": {"X": 16, "Y": 16},
             "Background Line Width": 10,
             "List Corners Inside Texture": BORDER_INSIDE, "List Corners Outside Texture": BORDER_OUTSIDE,
             "List Corners Color": GOLD, "List Corners Thickness": 8, "List Fill Color": NAVY}
    if data_name:
        props["Data Name"] = data_name
        props["Data Method"] = data_method
    return {"type": "KyHorizontalListEntity", "name": name, "data": {
        "Properties": props,
        "Components": {"KyScriptComponent": {"Refs": {"Overview": "Root/" + overview}},
                       "KyListTransitionComponent": {"Properties": {"Duration": 0.5, "Duration Fast": 0.3}}}}}


def menu_item(g, name, string_id, picture, chosen, next_item=None):
    """An authored carousel entry; `chosen` names the action its pick
    triggers."""
    scripts = g.connect(("ItemChosen", chosen, "Trigger")) if chosen else {"KyScriptComponent": {}}
    if next_item:
        scripts["KyScriptComponent"]["Refs"] = {"NextItem": "Root/" + next_item}
    return {"type": "KyHorizontalListItemEntity", "name": name, "data": {
        "Properties": {"Name": string_id, "Description": string_id + "_Desc", "List Item Image": picture},
        "Components": scripts}}


def captions(g, heading, name_id, desc_id):
    return [
        g.game_text("Heading", heading, "LoadingTitle", 110, 120, 1400, 110),
        g.game_text("Selected", name_id, "LoadingTitle", 310, 740, 1000, 100),
        g.game_text("SelectedDesc", desc_id, "LoadingTip", 210, 850, 1200, 80),
    ]


def main_menu_screen(g):
    """Screens/MainMenu."""
    actions = {
        "Career": "ToCareer",
        "QuickRace": "ToQuickRace",
        "Challenge": "ToChallenge",
        "SplitScreen": "ToChampionship",
        "Online": "ToOnline",
        "Settings": "ToSettings",
        "Quit": "Shutdown",
    }
    items = []
    for i, (name, string_id, picture) in enumerate(MENU_ENTRIES):
        following = MENU_ENTRIES[i + 1][0] if i + 1 < len(MENU_ENTRIES) else None
        items.append(menu_item(g, name, string_id, picture, actions[name], following))
    menu = {"type": "KyMenuOverviewEntity", "name": "Menu", "data": {
        "Components": {"KyScriptComponent": {"Refs": {"FirstItem": "Root/" + MENU_ENTRIES[0][0]}}}}}
    start = {"type": "KyOnProjectInitializedEntity", "name": "Start", "data": {
        "Components": g.connect(("Trigger", "List", "SetFocus"))}}
    return g.screen(
        captions(g, "MainMenu_Heading", "Carousel_SelectedItem", "Carousel_SelectedItemDesc")
        + [carousel("List", "Menu", data_name="MainMenu"), menu] + items + [
            g.action("ToCareer", "KyPushScreenUIAction", Screen="Screens/SeriesOverview"),
            g.action("ToQuickRace", "KyPushScreenUIAction", Screen="Screens/QuickRace"),
            g.action("ToChallenge", "KyPushScreenUIAction", Screen="Screens/Challenge"),
            g.action("ToChampionship", "KyPushScreenUIAction", Screen="Screens/Championship"),
            g.action("ToOnline", "KyPushScreenUIAction", Screen="Screens/NetGame_Online"),
            g.action("ToSettings", "KyPushScreenUIAction", Screen="Screens/Settings"),
            g.action("Shutdown", "KyShutdownAppUIAction"),
            g.pad_input("Back", "Back", "GoBack"),
            g.action("GoBack", "KyPopScreenUIAction"),
            start,
        ])


def track_screen(g, heading, overview_type, chosen_action, chosen_props):
    """A carousel of the tracks `overview_type` offers; picking one runs
    `chosen_action`."""
    overview = {"type": overview_type, "name": "Tracks", "data": {
        "Components": g.connect(("ItemChosen", "Choose", "Trigger"))}}
    return g.screen(
        captions(g, heading, "Carousel_SelectedTrack", "Carousel_SelectedTrackDesc")
        + [carousel("List", "Tracks", data_name=overview_type), overview,
           g.action("Choose", chosen_action, **chosen_props),
           g.pad_input("Back", "Back", "GoBack"),
           g.action("GoBack", "KyPopScreenUIAction"),
           g.on_start("Focus", "List", "SetFocus")])


def quick_race_screen(g):
    """Screens/QuickRace: picking a track opens the boat choice
    (Screens/QuickRaceBoat, kyscreens_boats.py), which starts the race."""
    return track_screen(g, "QuickRace_Heading", "KyQuickRaceOverviewEntity", "KyPushScreenUIAction",
                        {"Screen": "Screens/QuickRaceBoat"})


def challenge_screen(g):
    """Screens/Challenge."""
    return track_screen(g, "Challenge_Heading", "KyChallengeOverviewEntity", "KyStartActionGameUIAction",
                        {"Type": "ChallengeEvent"})


def championship_screen(g):
    """Screens/Championship: the split-screen road's championships; the
    pick leads to the controller assignment."""
    overview = {"type": "KyChampOverviewEntity", "name": "Champs", "data": {
        "Components": g.connect(("ItemChosen", "Choose", "Trigger"))}}
    return g.screen(
        captions(g, "Championship_Heading", "Carousel_ChampName", "Carousel_ChampEvents")
        + [carousel("List", "Champs", data_name="Championship"), overview,
           g.action("Choose", "KyPushScreenUIAction", Screen="Screens/SplitScreenSelect"),
           g.pad_input("Back", "Back", "GoBack"),
           g.action("GoBack", "KyPopScreenUIAction"),
           g.on_start("Focus", "List", "SetFocus")])


def series_screen(g):
    """Screens/SeriesOverview: the series carousel under its tier strip and
    the experience bar (kyscreens_garage.py); picking an open series shows
    its events."""
    overview = {"type": "KySeriesOverviewEntity", "name": "Series", "data": {
        "Properties": {
            "Overview Display Rect": STRIP_RECT, "Minimum Display Rect Width": 120,
            "List Corners Inside Texture": BORDER_INSIDE, "List Corners Outside Texture": BORDER_OUTSIDE,
            "List Corners Color": GOLD, "List Corners Thickness": 6, "List Outline Offset": {"X": 10, "Y": 6},
            "Selection Size": {"X": 12, "Y": 12}, "Tier Item Width": {"X": 64, "Y": 26},
            "Tier Sub-Item Width": {"X": 30, "Y": 30}, "Tier Item Spacing": 14,
            "Max List Item Size Override": {"X": 480, "Y": 360}, "Locked Image": LOCK_PICTURE,
            **locked_text_props()},
        "Components": g.connect(("ItemChosen", "ToEvents", "Trigger"))}}
    return g.screen([
        g.game_text("Heading", "Career_Heading", "LoadingTitle", 310, 110, 1000, 110),
        g.game_text("Selected", "Career_SelectedSeries", "LoadingTitle", 310, 730, 1000, 100),
        g.game_text("SelectedDesc", "Career_SelectedSeriesDesc", "LoadingTip", 210, 835, 1200, 70),
        g.game_text("Stars", "Career_SeriesStars", "LoadingTip", 210, 915, 1200, 70),
        *garage.exp_bar(g),
        carousel("List", "Series", data_name="CareerSeries"), overview,
        g.action("ToEvents", "KyPushScreenUIAction", Screen="Screens/EventOverview"),
        g.pad_input("Back", "Back", "GoBack"),
        g.action("GoBack", "KyPopScreenUIAction"),
        g.on_start("Focus", "List", "SetFocus"),
    ])


def event_screen(g):
    """Screens/EventOverview: the events of the series; picking an open
    event opens the career's boat screen (Screens/CareerBoat,
    kyscreens_garage.py), which starts it."""
    overview = {"type": "KyEventOverviewEntity", "name": "Events", "data": {
        "Properties": {
            "Max List Item Size Override": {"X": 480, "Y": 360}, "Locked Image": LOCK_PICTURE,
            **locked_text_props(), **locked_text_props("Per-Item Status")},
        "Components": g.connect(("ItemChosen", "ToBoats", "Trigger"))}}
    # The status text's rectangle has its own name.
    props = overview["data"]["Properties"]
    props["Per-Item Status Text Rect"] = props.pop("Per-Item Status Rect")
    props["Per-Item Status Text Rect"] = {"X": 150, "Y": 15, "W": 310, "H": 60}
    props["Per-Item Status Horizontal Alignment"] = "right"
    return g.screen([
        g.game_text("Heading", "Career_SelectedSeries", "LoadingTitle", 310, 110, 1000, 110),
        g.game_text("Selected", "Career_SelectedEvent", "LoadingTitle", 310, 720, 1000, 90),
        g.game_text("Facts", "Career_EventFacts", "LoadingTip", 210, 810, 1200, 60),
        g.game_text("Prizes", "Career_EventPrizes", "LoadingTip", 110, 875, 1400, 60),
        g.game_text("Best", "Career_EventBest", "LoadingTip", 210, 940, 1200, 60),
        carousel("List", "Events", data_name="CareerEvents"), overview,
        g.action("ToBoats", "KyPushScreenUIAction", Screen="Screens/CareerBoat"),
        g.pad_input("Back", "Back", "GoBack"),
        g.action("GoBack", "KyPopScreenUIAction"),
        g.on_start("Focus", "List", "SetFocus"),
    ])


def screens(g):
    """Screen name -> project document."""
    return {
        "MainMenu": main_menu_screen(g),
        "QuickRace": quick_race_screen(g),
        "Challenge": challenge_screen(g),
        "Championship": championship_screen(g),
        "SeriesOverview": series_screen(g),
        "EventOverview": event_screen(g),
    }

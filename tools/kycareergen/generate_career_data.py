#!/usr/bin/env python3
"""Writes the game's career and rule data: the game's spreadsheets and the
career databases, and the sections of the constants database they go with.

Usage (from the repository root): python3 tools/kycareergen/generate_career_data.py

Writes, the same on every run:
  data/Data/Spreadsheets/*.tsv   every game sheet: the column names in row 0,
                                 cells as text (an "Events" row leaves out its
                                 trailing empty cells, so that it ends at its
                                 last criterion)
  data/Data/DBs/AbilityDB.json, MultiEventDB.json, SeriesDB.json, TipDB.json
  data/Data/DBs/ConstantDB.json  the sections in CONSTANT_SECTIONS replace
                                 their namesakes, and the game types' badges
                                 go to "Games"/<type>/"UIOverlay"; every other
                                 section is kept as the file holds it
  data/Data/Strings/<lang>.json  the career's string ids, added where missing
                                 (an id the file holds keeps its text)
  data/Data/Textures/UI/Story/*.tga, UI/ToastImages/*.tga
                                 the story drivers' portraits and the boat and
                                 driver pictures of the toasts
and lists the new databases, sheets, screens and pictures in
data/Data/AssetLists.

The sheets are owned here: change them in this file and run it again.
"""
import json
import math
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DATA = ROOT / "data" / "Data"
sys.path.insert(0, str(ROOT / "tools" / "watertextures"))
from tga_writer import write_tga  # noqa: E402

# --- sheets -------------------------------------------------------------------

SHEETS = {
    "Boats": [
        ["Name", "Price Factor", "Min Stat Level", "Max Stat Level", "Min Speed", "Max Speed", "Min Accel",
         "Max Accel", "Min Handling", "Max Handling", "Min Boost", "Max Boost"],
        ["Sample", "1.0", "0", "1", "6", "7", "5", "6", "5", "6", "0", "5"],
        ["Police", "1.5", "0", "1", "6", "7", "5", "6", "5", "6", "5", "5"],
    ],
    "Colors": [
        ["Name", "R", "G", "B"],
        ["White", "255", "255", "255"],
        ["Black", "0", "0", "0"],
        ["Red", "200", "24", "24"],
        ["Orange", "240", "120", "16"],
        ["Yellow", "250", "210", "20"],
        ["Green", "30", "160", "60"],
        ["Blue", "24", "72", "200"],
        ["Sky", "90", "170", "240"],
        ["Silver", "180", "184", "190"],
    ],
    "Opponents": [
        ["Name", "Personality", "Brain", "Skill", "Boat", "Driver", "DisplayName", "Skin", "Number", "Difficulty"],
        ["Default", "Default", "Default", "1", "Sample", "Default", "Default", "Steel", "1", "0"],
        ["Opp1", "Default", "Default", "2", "Sample", "Default", "Opp1", "Flame", "2", "1"],
        ["Opp2", "Default", "Default", "2", "Sample", "Default", "Opp2", "Ocean", "3", "1"],
        ["Opp3", "Default", "Default", "1", "Sample", "Default", "Opp3", "Forest", "4", "0"],
        ["Opp4", "Default", "Default", "1", "Sample", "Default", "Opp4", "Sun", "5", "0"],
        ["Opp5", "Default", "Default", "2", "Sample", "Default", "Opp5", "Night", "6", "2"],
        ["Opp6", "Default", "Default", "1", "Sample", "Default", "Opp6", "Mint", "7", "0"],
        ["Opp7", "Default", "Default", "1", "Sample", "Default", "Opp7", "Steel", "8", "1"],
        ["Opp8", "Default", "Default", "2", "Sample", "Default", "Opp8", "Flame", "9", "2"],
        ["Police", "Police", "null", "1", "Police", "Default", "Police", "Patrol", "10", "2"],
    ],
    "Reverbs": [
        ["Name", "DecayTime", "EarlyDelay", "LateDelay", "HFReference", "HFDecayRatio", "Diffusion", "Density",
         "LowShelfFrequency", "LowShelfGain", "HighCut", "EarlyLateMix", "WetLevel", "#Notes"],
        ["Generic", "1500", "7", "11", "5000", "83", "100", "100", "250", "0", "14500", "96", "-8", "the default room"],
        ["Harbour", "2200", "20", "30", "5000", "70", "100", "100", "250", "0", "12000", "80", "-6",
         "quays and moored boats"],
        ["Tunnel", "3000", "40", "60", "5000", "60", "80", "100", "250", "0", "9000", "70", "-4",
         "under bridges and rock arches"],
        ["Canyon", "4800", "120", "150", "5000", "50", "40", "60", "250", "0", "7000", "60", "-9",
         "steep walls far apart"],
    ],
    "Skins": [
        ["Name", "Decal", "Color1", "Color2", "Color3"],
        ["Flame", "Chicken", "Orange", "Red", "Yellow"],
        ["Ocean", "Chicken", "Blue", "Sky", "White"],
        ["Forest", "Chicken", "Green", "Yellow", "Black"],
        ["Steel", "Chicken", "Silver", "Black", "Blue"],
        ["Sun", "Chicken", "Yellow", "Orange", "Red"],
        ["Night", "Chicken", "Black", "Blue", "Silver"],
        ["Mint", "Chicken", "Sky", "Green", "White"],
        ["Patrol", "Chicken", "White", "Blue", "Black"],
    ],
    "Decals": [
        ["Name", "Hidden", "Owned"],
        ["Chicken", "0", "1"],
        ["Anchor", "0", "0"],
        # Owned from the start; a hidden one shows in the garage once earned.
        ["Stripes", "0", "1"],
        ["Star", "1", "0"],
    ],
    "StuntGroups": [
        ["Name", "BlendInTime", "BlendOutTime", "TimeFactor", "PreSafetyWindow", "PostSafetyWindow", "BoostAmount",
         "Score", "Cost", "Level"],
        ["Basic", "0.15", "0.2", "1.0", "0.2", "0.4", "1.0", "100", "0", "1"],
        ["Pro", "0.1", "0.15", "1.2", "0.15", "0.3", "2.0", "250", "3", "2"],
    ],
    "Stunts": [
        ["Name", "Group", "Parent", "ComboWindow", "LeftGesture", "RightGesture", "RotX", "RotY", "RotZ", "RotRamp",
         "Animation", "Detach"],
        ["Spin", "Basic", "", "0.8", "Right", "Right", "0", "0", "360", "0.25", "StuntSpin", "0"],
        ["Flip", "Basic", "", "0.0", "Up", "Up", "360", "0", "0", "0.25", "StuntFlip", "1"],
        ["Twist", "Basic", "Spin", "0.0", "Down", "Down", "0", "0", "-360", "0.2", "StuntTwist", "0"],
        ["Roll", "Pro", "", "0.5", "Left", "Right", "0", "360", "0", "0.3", "StuntRoll", "0"],
    ],
    "Surfaces": [
        ["Name", "Friction", "R", "G", "B", "ImpactSfx", "ScrapeSfx", "ImpactPfx", "ScrapePfx"],
        ["Default", "0.5", "160", "160", "160", "", "", "", ""],
        ["Boat", "0.3", "40", "120", "220", "Boat", "Boat", "Boat", "Boat"],
        ["Rock", "0.8", "120", "90", "60", "Rock", "Rock", "Rock", "Rock"],
    ],
    "Tracks": [
        ["Track", "Elimination Time", "Laps", "Challenge", "Quick Race", "Demo", "Net Game"],
        ["Sample", "30", "3", "1", "1", "1", "1"],
        # Raced online only ("Net Game"), from tools/kytrackgen/generate_net_courses.py.
        ["Cove", "30", "2", "", "", "", "1"],
        ["Channel", "30", "2", "", "", "", "1"],
    ],
}

# The IDs of the achievements the game checks; each names its platform
# achievement and, for some, the decal it gives.
ACHIEVEMENT_IDS = [1, 2, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 19, 20, 21, 22, 23]
SHEETS["Achievements"] = [["ID", "Steam", "Decal"]] + [
    [str(i), "ACH_%02d" % i, "Anchor" if i == 23 else ""] for i in ACHIEVEMENT_IDS]

# "Events": row order matters (an event's "PrevEvent" is the row above it).
# The opponents and the criteria run over the named column and the six after
# it; the criteria come last so that a row ends at its last criterion.
EVENT_COLUMNS = ["Event", "Series", "Type", "ProjectAsset", "Track", "Laps", "Boss", "NoCops", "SpecialReward",
                 "Prerequisite", "EXP", "Currency", "ReqDriver", "LockedString", "PreStory", "PostStory",
                 "Opponents", "", "", "", "", "", "", "Criteria", "", "", "", "", "", ""]


def event(name, opponents=(), criteria=(), **cells):
    row = {"Event": name, **cells}
    out = [str(row.get(c, "")) if c else "" for c in EVENT_COLUMNS]
    first = EVENT_COLUMNS.index("Opponents")
    for i, o in enumerate(opponents):
        out[first + i] = o
    first = EVENT_COLUMNS.index("Criteria")
    for i, c in enumerate(criteria):
        out[first + i] = str(c)
    return out


SHEETS["Events"] = [EVENT_COLUMNS] + [
    event("Sample_Race_Quick", EXP=100),
    event("Sample_Slalom", criteria=(150, 200, 300), EXP=100, Type="Slalom", ProjectAsset="Games/Sample_Slalom",
          Track="Sample", Laps=1),
    event("Sample_Stunt", criteria=(3000, 2000, 1000), EXP=100, Type="Stunt", ProjectAsset="Games/Sample_Race",
          Track="Sample", Laps=1),
    event("S1_Race1", ("Opp1", "Opp2", "Opp3"), (1, 2, 3), Series="S1", Type="Race",
          ProjectAsset="Games/Sample_Race", Track="Sample", Laps=2, EXP=100, Currency=125),
    event("S1_Race2", ("Opp1", "Opp2", "Opp3"), (1, 2, 3), Series="S1", Type="Race",
          ProjectAsset="Games/Sample_Race", Track="Sample", Laps=2, Prerequisite="PlaceInEvent(PrevEvent, 3)",
          EXP=120, Currency=150, LockedString="Event_Locked"),
    event("S1_Stunt", criteria=(5000, 3000, 1000), Series="S1", Type="Stunt", ProjectAsset="Games/Sample_Race",
          Track="Sample", Laps=1, EXP=150, Currency=200),
    event("S1_Boss", ("Opp5",), (1, 1), Series="S1", Type="Race", ProjectAsset="Games/Sample_Race",
          Track="Sample", Laps=3, Boss=1, SpecialReward="Boat.Police", EXP=250, Currency=400),
    event("Champ1", ("Opp1", "Opp2", "Opp3"), (1, 1, 0), Series="S1", Type="Multi", EXP=300, Currency=500,
          SpecialReward="Decal.Anchor"),
    # The second series: each race opens once the one before is placed in
    # the top three; its boss pays only the winner, with the second boat.
    event("E1", ("Opp1", "Opp2", "Opp3"), (1, 1, 0), Series="S2", Type="Race", ProjectAsset="Games/Sample_Race",
          Track="Sample", Laps=1, EXP=100, Currency=125),
    event("E2", ("Opp1", "Opp2", "Opp3"), (1, 1, 1), Series="S2", Type="Race", ProjectAsset="Games/Sample_Race",
          Track="Sample", Laps=1, Prerequisite="PlaceInEvent(PrevEvent, 3)", EXP=120, Currency=150,
          LockedString="Event_Locked"),
    event("E3", ("Opp3", "Opp4"), (3000, 2000, 1000), Series="S2", Type="Stunt", ProjectAsset="Games/Sample_Race",
          Track="Sample", Laps=1, Prerequisite="PlaceInEvent(PrevEvent, 3)", EXP=150, Currency=200,
          LockedString="Event_Locked"),
    event("E4", ("Opp5",), (0,), Series="S2", Type="Race", ProjectAsset="Games/Sample_Race", Track="Sample",
          Laps=1, Boss=1, SpecialReward="Boat.Police", EXP=250, Currency=400),
    # The bonus series: open once the first series' boss is beaten; its
    # slalom asks for times through the career difficulty.
    event("S3_Slalom", criteria=(95, 100, 110), Series="S3", Type="Slalom", ProjectAsset="Games/Sample_Slalom",
          Track="Sample", Laps=1, Prerequisite="PlaceInEvent(S1_Boss, 1)", EXP=200, Currency=300,
          LockedString="Series_S3_Locked"),
    event("Tutorial1", Type="Tutorial", ProjectAsset="Games/Sample_Tutorial", Track="Sample"),
    # One lap of the jump course of tools/kytrackgen/generate_jump_course.py:
    # the sample loop with a ramp on the racing line (started by --Event),
    # raced by the opponents most given to stunts.
    event("Sample_Jumps", ("Opp1", "Opp2", "Opp5"), (1, 1, 1), Type="Race", ProjectAsset="Games/Sample_Jumps",
          Track="Sample", Laps=1, EXP=100),
]

# --- databases ------------------------------------------------------------------

DATABASES = {
    # Stage 0 is what every player has; the skill list sells stages 1 and 2.
    # Each ability's picture is tools/kytexgen/make_skill_textures.py's.
    "AbilityDB": [
        {"Name": "StuntBoost", "Image": "UI/Skills/StuntBoost",
         "Stages": [{"Cost": 0, "Level": 1, "Bonus": 0}, {"Cost": 1, "Level": 1, "Bonus": 0.1},
                    {"Cost": 2, "Level": 2, "Bonus": 0.2}]},
        {"Name": "BoostStart", "Image": "UI/Skills/BoostStart",
         "Stages": [{"Cost": 0, "Level": 1, "Bonus": 0}, {"Cost": 1, "Level": 1, "Bonus": 0.15},
                    {"Cost": 2, "Level": 3, "Bonus": 0.3}]},
        {"Name": "Drafting", "Image": "UI/Skills/Drafting",
         "Stages": [{"Cost": 0, "Level": 1, "Bonus": 0}, {"Cost": 1, "Level": 2, "Bonus": 0.1},
                    {"Cost": 3, "Level": 3, "Bonus": 0.25}]},
    ],
    "MultiEventDB": {"Champ1": {"Events": ["E1", "E2"]}},
    # The physical props' tuning: speeds in miles per hour.
    "PropDB": {
        "Crate": {"Threshold Speed": 8, "Speed Penalty": 0.15, "GamePad Vibration": 0.6,
                  "Camera Shake": {"Magnitude": 0.3, "Duration": 0.4, "Falloff Time": 0.3, "Frequency": 18}},
        "Barrel": {"Threshold Speed": 12,
                   "Camera Shake": {"Magnitude": 0.15, "Duration": 0.3, "Falloff Time": 0.2, "Frequency": 14}},
        "Figure": {"Threshold Speed": 5,
                   "Camera Shake": {"Magnitude": 0.2, "Duration": 0.3, "Falloff Time": 0.2, "Frequency": 16}},
    },
    # The career's series by tier: the first tier holds the first series,
    # the second the second series and a bonus one. Each series' picture is
    # "UI/SeriesIcons/<Name>" (tools/kytexgen/make_career_textures.py).
    "SeriesDB": {
        "Tiers": [
            {"Color": {"R": 255, "G": 214, "B": 120, "A": 255}},
            {"Color": {"R": 90, "G": 170, "B": 240, "A": 255}},
        ],
        "Series": [
            {"Name": "S1", "Tier": 0, "MaxStatLevel": 1},
            {"Name": "S2", "Tier": 1, "MaxStatLevel": 1},
            {"Name": "S3", "Tier": 1, "MaxStatLevel": 1, "Bonus": True},
        ],
    },
    "TipDB": {"Tips": {
        "Boost": {"Priority": 5, "StringID": "Tip_Boost"},
        "Stunts": {"Priority": 5, "StringID": "Tip_Stunts"},
        "SpendSkillPoints": {"Priority": 2, "StringID": "Tip_SpendSkillPoints", "CustomRepeat": False},
    }},
}

# Sections of ConstantDB written here (the rest of the file is kept).
PLACES = [1, 0.6, 0.4, 0.3, 0.2, 0.15, 0.1, 0.05]
CONSTANT_SECTIONS = {
    # A new career starts with 2 skill points to spend.
    "Leveling": [{"Experience": 0, "Currency": 0, "SkillPoints": 2},
                 {"Experience": 100, "Currency": 500, "SkillPoints": 1},
                 {"Experience": 250, "Currency": 800, "SkillPoints": 1}],
    # The pause menu darkens the race behind it with this colour and tears
    # it with the glitch texture of tools/kytexgen/make_pause_textures.py.
    "UI": {"FadeManagerDefaultDuration": 0.5, "HighlightRate": 1.5,
           "PauseMenuBackgroundColor": {"R": 0, "G": 8, "B": 20, "A": 160},
           "PauseMenuGlitchTexture": "UI/PauseGlitch"},
    "ShadowSplits": {"Default": [3.0, 15.0, 75.0]},
    "MusicList": [{"Stream": "Music/Race1", "Volume": -12}, {"Stream": "Music/Race2", "Volume": -12},
                  {"Stream": "Music/Theme", "Volume": -12}],
    "Tutorial": {"Games/Sample_Tutorial": {"Track": "Sample", "Opponent": {"Name": "Opp3", "StatLevel": 0},
                                           "PlayerBoat": {"Boat": "Sample", "Driver": "Default"}}},
}
# Members of sections that others own too, set here one by one.
CONSTANT_MEMBERS = {
    "Game": {
        "NumDifficulties": 3,
        "QuickRaceOpponents": [{"MinStat": 0, "MaxStat": 0}, {"MinStat": 0, "MaxStat": 1}, {"MinStat": 1, "MaxStat": 1}],
        "UpgradePrices": {"Accel": [100, 400], "Speed": [120, 480], "Handling": [80, 320], "Boost": [150, 600]},
        "NetGameTrackVoteChoices": 3,
        # s the boats still racing online have once the first has finished.
        "NetGameLoserTimeLimit": 30,
        "CareerDifficulties": [
            {"OpponentStatModifier": -1, "StuntScoreFactor": 0.8, "SlalomTimeFactor": 1.2,
             "SlalomGatesMissedModifier": 1, "StatsCappingEnabled": True},
            {"OpponentStatModifier": 0, "StuntScoreFactor": 1.0, "SlalomTimeFactor": 1.0,
             "SlalomGatesMissedModifier": 0, "StatsCappingEnabled": True},
            {"OpponentStatModifier": 1, "StuntScoreFactor": 1.2, "SlalomTimeFactor": 0.9,
             "SlalomGatesMissedModifier": 0, "StatsCappingEnabled": False},
        ],
    },
    "Games": {"MoneyScale": PLACES, "ExpScale": PLACES},
    "Names": {"Tracks": ["Sample"], "Boats": ["Sample", "Police"]},
    "GameConfigs": {"Attract": {
        "EventName": "Attract", "ProjectAsset": "Games/Sample_Race", "GameType": "Race", "LapCount": 1,
        "NoCops": True, "BossBattle": False, "Opponents": ["Opp1", "Opp2", "Opp3"], "OpponentStatLevels": [1, 1, 0]}},
}

# "Sample" names the sample track (and the sample boat) where a text shows its
# localised name, as "[[CURRENT_TRACK_NAME]]" does.
STRINGS = {
    "en": {"Toast_Boat": "New boat: [[TOAST_BOAT_NAME]]", "Toast_Driver": "New driver: [[TOAST_DRIVER_NAME]]", "Toast_Decal": "New decal earned!",
           "Random_Characters": "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#%&*", "Tip_Heading": "Tip",
           "Tip_Hide": "Hide tips",
           "Tip_Boost": "Hold boost on the straights: it fills again while you drift through the turns.",
           "Tip_Stunts": "Off a ramp, move both sticks to pull a stunt and land it straight for extra boost.",
           "Tip_SpendSkillPoints": "You have skill points to spend: learn a stunt or an ability in the skill list.",
           "Event_Locked": "Finish the event before in the top three to race here.", "Series_S1": "Harbour Cup", "Series_S2": "Harbour Sprint", "Place_1": "1st", "Place_2": "2nd", "Place_3": "3rd", "Sample": "Sample"},
    "de": {"Toast_Boat": "Neues Boot: [[TOAST_BOAT_NAME]]", "Toast_Driver": "Neuer Fahrer: [[TOAST_DRIVER_NAME]]", "Toast_Decal": "Neuer Aufkleber!",
           "Random_Characters": "ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ0123456789#%&*", "Tip_Heading": "Tipp",
           "Tip_Hide": "Tipps ausblenden",
           "Tip_Boost": "Halte den Boost auf den Geraden: In den Kurven füllt er sich wieder.",
           "Tip_Stunts": "Bewege an einer Rampe beide Sticks für einen Stunt und lande gerade für mehr Boost.",
           "Tip_SpendSkillPoints": "Du hast Fähigkeitspunkte: Lerne einen Stunt oder eine Fähigkeit.",
           "Event_Locked": "Beende das Rennen davor unter den ersten drei, um hier zu fahren.",
           "Series_S1": "Hafenpokal", "Series_S2": "Hafensprint", "Place_1": "1.", "Place_2": "2.", "Place_3": "3.", "Sample": "Sample"},
    "fr": {"Toast_Boat": "Nouveau bateau : [[TOAST_BOAT_NAME]]", "Toast_Driver": "Nouveau pilote : [[TOAST_DRIVER_NAME]]", "Toast_Decal": "Nouvel autocollant !",
           "Random_Characters": "ABCDEFGHIJKLMNOPQRSTUVWXYZÉÈÀ0123456789#%&*", "Tip_Heading": "Astuce",
           "Tip_Hide": "Masquer les astuces",
           "Tip_Boost": "Gardez le turbo pour les lignes droites : il se recharge dans les virages.",
           "Tip_Stunts": "Sur un tremplin, bougez les deux sticks pour une figure et atterrissez droit.",
           "Tip_SpendSkillPoints": "Vous avez des points de compétence : apprenez une figure ou une capacité.",
           "Event_Locked": "Terminez l'épreuve précédente dans les trois premiers pour courir ici.",
           "Series_S1": "Coupe du port", "Series_S2": "Sprint du port", "Place_1": "1er", "Place_2": "2e", "Place_3": "3e", "Sample": "Sample"},
    "ja": {"Toast_Boat": "新しいボート：[[TOAST_BOAT_NAME]]", "Toast_Driver": "新しいドライバー：[[TOAST_DRIVER_NAME]]", "Toast_Decal": "新しいデカールを獲得！",
           "Random_Characters": "アイウエオカキクケコサシスセソ0123456789", "Tip_Heading": "ヒント",
           "Tip_Hide": "ヒントを表示しない",
           "Tip_Boost": "ブーストは直線で使おう。コーナーで再びたまる。",
           "Tip_Stunts": "ジャンプ台で両スティックを動かしてスタント。まっすぐ着水するとブーストが増える。",
           "Tip_SpendSkillPoints": "スキルポイントがある。スタントかアビリティを覚えよう。",
           "Event_Locked": "前のイベントで3位以内に入るとレースできる。", "Series_S1": "ハーバーカップ", "Series_S2": "ハーバースプリント", "Place_1": "1位", "Place_2": "2位", "Place_3": "3位", "Sample": "Sample"},
}

# The career carousels' names, descriptions and questions, the same in every
# language unless CAREER_STRINGS_BY_LANGUAGE gives its own.
CAREER_STRINGS = {
    "S1": "Harbour Cup", "S1_Desc": "Race the harbour's regulars and earn your first stars.",
    "S2": "Harbour Sprint", "S2_Desc": "Short, fast races: each one opens the next.",
    "S3": "Night Slalom", "S3_Desc": "A bonus series of gates for the harbour's champion.",
    "Series_S3_Locked": "Beat the Harbour Cup's boss to open this series.",
    "S1_Race1": "Harbour Opener", "S1_Race1_Desc": "Two laps of the bay against three rivals.",
    "S1_Race2": "Harbour Return", "S1_Race2_Desc": "The same bay, faster rivals.",
    "S1_Stunt": "Harbour Tricks", "S1_Stunt_Desc": "Score with stunts off the ramps.",
    "S1_Boss": "Harbour Boss", "S1_Boss_Desc": "Beat the harbour's champion to win a new boat.",
    "Champ1": "Harbour Championship", "Champ1_Desc": "Two races, points for every place.",
    "E1": "Sprint One", "E1_Desc": "One lap, three rivals.", "E2": "Sprint Two", "E2_Desc": "One lap, quicker rivals.",
    "E3": "Sprint Tricks", "E3_Desc": "Stunts for a score.", "E4": "Sprint Boss", "E4_Desc": "One lap against the best.",
    "S3_Slalom": "Night Gates", "S3_Slalom_Desc": "Through every gate against the clock.",
    "GameType_Race": "Race", "GameType_Stunt": "Stunt", "GameType_Slalom": "Slalom",
    "GameType_Multi": "Championship", "Multi": "Several tracks", "Multi_Desc": "A championship of several races.",
    "Event_Progress": "Event [[SELECTED_EVENT_MULTI_EVENT_PROGRESS]] of [[SELECTED_EVENT_MULTI_EVENT_COUNT]]",
    "Event_Multi_Msg_Heading": "Championship under way",
    "Event_Multi_Msg_Body": "Go on with the championship, or start it again from its first race?",
    "Event_Multi_Msg_A": "Go on", "Event_Multi_Msg_B": "Start again",
    # The rivals' names (the Opponents sheet's "DisplayName" ids), as the
    # results, the standings and the names over the boats show them.
    "Opp1": "Nell Harrow", "Opp2": "Tam Okafor", "Opp3": "Ines Brandt", "Opp4": "Joss Malley",
    "Opp5": "Captain Brigg", "Opp6": "Wren Castell", "Opp7": "Ozzie Pike",
}
CAREER_STRINGS_BY_LANGUAGE = {
    "de": {"GameType_Race": "Rennen", "GameType_Multi": "Meisterschaft", "Event_Multi_Msg_A": "Weiter",
           "Event_Multi_Msg_B": "Neu beginnen", "Series_S3_Locked": "Besiege den Boss des Hafenpokals."},
    "fr": {"GameType_Race": "Course", "GameType_Multi": "Championnat", "Event_Multi_Msg_A": "Continuer",
           "Event_Multi_Msg_B": "Recommencer", "Series_S3_Locked": "Battez le boss de la Coupe du port."},
    "ja": {"GameType_Race": "レース", "GameType_Multi": "チャンピオンシップ", "Event_Multi_Msg_A": "続ける",
           "Event_Multi_Msg_B": "最初から"},
}
# The game types' badges over an event's picture (ConstantDB
# "Games"/<type>/"UIOverlay") and the career carousels' other pictures, all
# from tools/kytexgen/make_career_textures.py.
GAME_OVERLAYS = {t: "UI/Overlays/" + t for t in ("Race", "Stunt", "Slalom", "Multi")}
CAREER_TEXTURES = (["UI/SeriesIcons/S1", "UI/SeriesIcons/S2", "UI/SeriesIcons/S3", "UI/SelectionIcons/Track_Multi",
                    "UI/SelectionIcons/Track_Opp5",
                    "UI/Lock"] + sorted(GAME_OVERLAYS.values()))

NEW_DATABASE_ASSETS = ["AbilityDB", "MultiEventDB", "SeriesDB", "TipDB", "PropDB"]
NEW_SHEET_ASSETS = ["Decals", "Achievements"]

# The numbers the spreadsheet bake accepts; every other text stays a string.
NUMBER = re.compile(r"-?(0|[1-9][0-9]*)(\.[0-9]*)?([eE][+-]?[0-9]*)?")


def sheet_text(name, rows):
    width = len(rows[0])
    lines = []
    for row in rows:
        if len(row) > width:
            sys.exit("%s: a row is wider than its header" % name)
        for cell in row:
            if "\t" in cell or "\n" in cell:
                sys.exit("%s: a cell holds a tab or a line break" % name)
        cells = list(row)
        while name == "Events" and row is not rows[0] and cells and cells[-1] == "":
            cells.pop()
        lines.append("\t".join(cells))
    return "\n".join(lines) + "\n"


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def format_json(value, indent=0):
    """JSON with a value on one line where it fits in 110 columns."""
    pad = " " * indent
    one = compact(value)
    if len(pad) + len(one) <= 110 or not isinstance(value, (dict, list)) or not value:
        return one
    inner = " " * (indent + 2)
    if isinstance(value, dict):
        items = ["%s%s: %s" % (inner, json.dumps(k, ensure_ascii=False), format_json(v, indent + 2))
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    items = [inner + format_json(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + pad + "]"


def write_json(path, doc):
    path.write_text(format_json(doc) + "\n", encoding="utf-8")


# --- unlock toasts ------------------------------------------------------------

STORY_PORTRAITS = {"DriverMale": (40, 90, 200), "DriverFemale": (200, 60, 120)}
TOAST_IMAGE_SIZE = 64


def name_colour(name):
    """A colour of its own for each name, the same on every run."""
    h = 0x811C9DC5
    for b in name.encode("utf-8"):
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return (60 + h % 180, 60 + (h >> 8) % 180, 60 + (h >> 16) % 180)


def portrait(colour):
    """A head and shoulders on a round plate, in the given colour."""
    size = TOAST_IMAGE_SIZE
    rows = []
    for row in range(size):  # bottom first
        v = (row + 0.5) / size
        out = []
        for col in range(size):
            u = (col + 0.5) / size
            plate = math.hypot(u - 0.5, v - 0.5) < 0.48
            head = math.hypot(u - 0.5, v - 0.62) < 0.17
            body = math.hypot((u - 0.5) * 0.8, v - 0.12) < 0.28 and v < 0.42
            if head or body:
                out.append((min(255, colour[0] + 60), min(255, colour[1] + 60), min(255, colour[2] + 60), 255))
            elif plate:
                out.append(colour + (255,))
            else:
                out.append((0, 0, 0, 0))
        rows.append(out)
    return rows


def boat_picture(colour):
    """A hull seen from the side over a strip of water."""
    size = TOAST_IMAGE_SIZE
    rows = []
    for row in range(size):
        v = (row + 0.5) / size
        out = []
        for col in range(size):
            u = (col + 0.5) / size
            hull = 0.3 < v < 0.48 and 0.12 + (0.48 - v) * 0.6 < u < 0.9 - (0.48 - v) * 0.2
            cabin = 0.48 <= v < 0.62 and 0.35 < u < 0.65
            water = v < 0.3
            if hull:
                out.append(colour + (255,))
            elif cabin:
                out.append((230, 230, 235, 255))
            elif water:
                out.append((30, 110, 170, 255))
            else:
                out.append((0, 0, 0, 0))
        rows.append(out)
    return rows


def write_toast_content(constants):
    """The unlock toasts' pictures (tools/kyscreengen writes their screens)."""
    textures = DATA / "Textures" / "UI"
    pictures = {}
    for name, colour in STORY_PORTRAITS.items():
        pictures["UI/Story/" + name] = portrait(colour)
    names = constants.get("Names", {})
    for boat in names.get("Boats", []):
        pictures["UI/ToastImages/" + boat] = boat_picture(name_colour(boat))
    for driver in names.get("Drivers", []):
        # A name that is both a boat and a driver keeps the boat's picture.
        pictures.setdefault("UI/ToastImages/" + driver, portrait(name_colour(driver)))
    for asset, rows in sorted(pictures.items()):
        path = textures / (asset[len("UI/"):] + ".tga")
        path.parent.mkdir(parents=True, exist_ok=True)
        write_tga(str(path), TOAST_IMAGE_SIZE, TOAST_IMAGE_SIZE, rows)
    lists = DATA / "AssetLists"
    add_list_entries(lists / "Textures.json", {a: "Data/Textures/%s.tga" % a for a in sorted(pictures)})


def add_list_entries(list_path, files):
    text = list_path.read_text(encoding="utf-8")
    doc = json.loads(text)
    missing = [n for n in files if n not in doc]
    if not missing:
        return
    if not text.startswith("{\n"):
        sys.exit("%s: not a JSON object of one member a line" % list_path)
    extra = "".join('  "%s": {"File": "%s"},\n' % (n, files[n]) for n in missing)
    list_path.write_text("{\n" + extra + text[2:], encoding="utf-8")
    json.loads(list_path.read_text(encoding="utf-8"))


def add_asset_entries(list_path, folder, names, suffix):
    text = list_path.read_text(encoding="utf-8")
    doc = json.loads(text)
    missing = [n for n in names if n not in doc]
    if not missing:
        return
    # Lines of their own right after the opening brace, so the file keeps its form.
    if not text.startswith("{\n"):
        sys.exit("%s: not a JSON object of one member a line" % list_path)
    extra = "".join('  "%s": {"File": "Data/%s/%s%s"},\n' % (n, folder, n, suffix) for n in missing)
    list_path.write_text("{\n" + extra + text[2:], encoding="utf-8")
    json.loads(list_path.read_text(encoding="utf-8"))


def add_strings(path, strings):
    text = path.read_text(encoding="utf-8")
    held = json.loads(text)["Strings"]
    missing = [(k, v) for k, v in strings.items() if k not in held]
    if not missing:
        return
    # New ids go right after the opening of "Strings", one line each.
    marker = re.search(r'"Strings"\s*:\s*\{\n', text)
    if not marker:
        sys.exit("%s: no \"Strings\" object" % path)
    lines = "".join("    %s: %s,\n" % (json.dumps(k, ensure_ascii=False), json.dumps(v, ensure_ascii=False))
                    for k, v in missing)
    path.write_text(text[:marker.end()] + lines + text[marker.end():], encoding="utf-8")
    json.loads(path.read_text(encoding="utf-8"))


def main():
    sheets = DATA / "Spreadsheets"
    for name, rows in sorted(SHEETS.items()):
        (sheets / (name + ".tsv")).write_text(sheet_text(name, rows), encoding="utf-8")
    dbs = DATA / "DBs"
    for name, doc in sorted(DATABASES.items()):
        write_json(dbs / (name + ".json"), doc)
    constants_path = dbs / "ConstantDB.json"
    constants = json.loads(constants_path.read_text(encoding="utf-8"))
    for key, value in CONSTANT_SECTIONS.items():
        constants[key] = value
    for key, members in CONSTANT_MEMBERS.items():
        section = constants.setdefault(key, {})
        for member, value in members.items():
            section[member] = value
    for game_type, overlay in GAME_OVERLAYS.items():
        constants.setdefault("Games", {}).setdefault(game_type, {})["UIOverlay"] = overlay
    write_json(constants_path, constants)
    lists = DATA / "AssetLists"
    add_asset_entries(lists / "DBs.json", "DBs", NEW_DATABASE_ASSETS, ".json")
    add_asset_entries(lists / "Spreadsheets.json", "Spreadsheets", NEW_SHEET_ASSETS, ".tsv")
    for lang, strings in STRINGS.items():
        add_strings(DATA / "Strings" / (lang + ".json"), strings)
        add_strings(DATA / "Strings" / (lang + ".json"), {**CAREER_STRINGS, **CAREER_STRINGS_BY_LANGUAGE.get(lang, {})})
    add_list_entries(lists / "Textures.json", {a: "Data/Textures/%s.tga" % a for a in CAREER_TEXTURES})
    write_toast_content(constants)


if __name__ == "__main__":
    main()

"""The story drivers' names and the image macros of their portraits.

The game names the player's driver and the protégé "DriverMale" and
"DriverFemale" (by the player's choice) and shows their portraits through the
image macros "UIMacro/DriverPlayer" and "UIMacro/DriverProtege", which need a
texture of their own until the game points them at "UI/Story/<driver>".
"""

MACRO_TEXTURES = {
    "UIMacro/DriverPlayer": "Data/Textures/UI/Story/DriverMale.tga",
    "UIMacro/DriverProtege": "Data/Textures/UI/Story/DriverFemale.tga",
}

STRINGS = {
    "DriverMale": "Cal Brenner",
    "DriverMale_Desc": "New to the circuit and quick off the line.",
    "DriverFemale": "Ines Varga",
    "DriverFemale_Desc": "New to the circuit and sure in the turns.",
}

// The game's pictures, drawn by korvanne-art into the data folder: file
// names, sizes and the order of the pictures in each strip.  A strip holds
// its pictures side by side, left to right; the transparent ones leave
// their key colour unpainted.
#pragma once

namespace korvanne::art {

// Colour of the pixels a transparent picture leaves unpainted.
inline constexpr unsigned kKeyColour = 0xFF00FF;

// The campaign map: 82 pixels a column, 94 a row, even columns 47 lower;
// hex (c, r) has its top-left corner at ((c - 1) x 82, (r - 1) x 94).
inline constexpr const char* kMapFile = "map.bmp";
inline constexpr int kMapWidth = 3594;   // the view's 970 past column 33
inline constexpr int kMapHeight = 3055;  // 32 rows of 94 and the half hex
// The overview: 3 pixels a hex, hex (c, r) at (3c, 3r).
inline constexpr const char* kJumpMapFile = "JumpMap.bmp";
inline constexpr int kJumpMapWidth = 132;
inline constexpr int kJumpMapHeight = 99;

// Counters, 90 x 90, opaque.  Pictures 2, 3 and 4 are the depot, the
// hospital and the supply train of the side; the rest are the Image
// numbers of the order of battle.
inline constexpr int kCounterSize = 90;
inline constexpr const char* kFrenchImagesFile = "FrenchImages.bmp";
inline constexpr int kFrenchImageCount = 13;
inline constexpr const char* kPrussianImagesFile = "PrussianImages.bmp";
inline constexpr int kPrussianImageCount = 19;

// Battle markers, 264 x 264, transparent (the map draws picture 6).
inline constexpr const char* kSwordsFile = "Swords.bmp";
inline constexpr int kSwordsCount = 7;
inline constexpr int kSwordsSize = 264;

// Route arrows, 60 x 50, transparent: pictures 0..5 a division's steps in
// directions 1..6, pictures 6..11 a corps'.
inline constexpr const char* kArrowsFile = "Arrows.bmp";
inline constexpr int kArrowsCount = 12;
inline constexpr int kArrowWidth = 60;
inline constexpr int kArrowHeight = 50;

// Town name plates, 216 x 58, transparent: picture k - 1 names town k,
// except that pictures 0 and 87 are swapped (picture 0 names town 88,
// picture 87 town 1).  The index file lists "picture<TAB>town<TAB>name"
// per line, the name in Latin-1.
inline constexpr const char* kTownNamesFile = "TownNames.bmp";
inline constexpr const char* kTownNamesIndexFile = "TownNames.txt";
inline constexpr int kTownNamesCount = 88;
inline constexpr int kTownPlateWidth = 216;
inline constexpr int kTownPlateHeight = 58;
// The name lies on a banner no wider than kTownPlateNameWidth, centred at
// kTownPlateCentreX, from kTownPlateNameTop down kTownPlateNameHeight
// pixels; the rest of the picture is the key colour.  The map draws plate
// k - 1 at (px - 68, py - 28) of town k's hex, so the banner stands across
// the hex's top edge above the town: clear of the town's own picture, of
// its neighbours' pictures and of their banners, and above the counters of
// its own hex.
inline constexpr int kTownPlateCentreX = 95;
inline constexpr int kTownPlateNameTop = 12;
inline constexpr int kTownPlateNameHeight = 18;
inline constexpr int kTownPlateNameWidth = 118;

// The toolbar's pictures, 30 x 30, in the order of the toolbar from the
// top: End Orders, Find Army, Find Corps, Find Division, Find City, List
// Depots, Set speed, Load Game, Save Game, Victory Point Report, City
// Names, Open Chat, Show Forces, Show grid, Request Orders.  They hold no
// pure white (the image buttons' transparent colour).
inline constexpr const char* kToolbarFile = "Toolbar.bmp";
inline constexpr int kToolbarCount = 15;
inline constexpr int kToolbarSize = 30;

// The map pointers of the target modes, 32 x 32, transparent: pictures
// 0, 1, 2 for pointer numbers 2 (army objective), 3 (corps objective or
// retreat point) and 4 (division objective); the hot spot is (15, 15).
inline constexpr const char* kPointersFile = "MapPointers.bmp";
inline constexpr int kPointersCount = 3;
inline constexpr int kPointerSize = 32;
inline constexpr int kPointerHotSpot = 15;

// The background of the game settings dialog's decorated panels.
inline constexpr const char* kSettingsBackFile = "SettingsBack.bmp";
inline constexpr int kSettingsBackWidth = 801;
inline constexpr int kSettingsBackHeight = 593;

}  // namespace korvanne::art

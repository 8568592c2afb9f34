/*
 * Holds the raw tables the catalogues are built from: the extended qwerty list, the legacy entries
 * after the shared prefix, the function list and the layout change table. Each Entry pairs a
 * qwerty label with a device code, and an entry's position in its array fixes the index that the
 * parallel label and code lists share. key_catalogue.cpp reads these lists into one code list and
 * one qwerty label list per catalogue. It copies that label list into all four layouts and then
 * applies layoutTable to layouts 1 to 3. The function list, with codes 256 to 510, is used only by
 * the extended catalogue.
 */
#pragma once
// Catalogue data, transcribed from the maker's key tables. Included only by
// key_catalogue.cpp.

namespace keycat::data {

// One catalogue slot; its position, not its code, is the index shared by the parallel lists. The
// same code can mean different keys in the two catalogues. NumLock is 219 in the extended list but
// 15 in the legacy list, where 219 is Macro.1. In the same way, codes 1 to 8 belong to unlabelled
// keys and "\\Ro" in the extended list but to Pad1 to Pad8 in the legacy list.
struct Entry {
    // An empty label still holds a slot and a code, so an index keeps its place in every layout
    // list. Index 0 of the extended list pairs "" with code 0.
    const char *label; // qwerty label (UTF-8); "" where the layout lacks the key
    // Keyboard entries hold values under 256. Function entries hold 256 and up, which Codes sends
    // less 256 with the flag set, so Macro.1 at 288 goes out as 32 with the flag.
    int code;
};

// The extended keyboard list: qwerty labels and codes.
inline constexpr Entry extended[] = {
    /*   0 */ {"", 0}, {"a", 97}, {"b", 98}, {"c", 99}, {"d", 100}, {"e", 101}, {"f", 102}, {"g", 103},
    /*   8 */ {"h", 104}, {"i", 105}, {"j", 106}, {"k", 107}, {"l", 108}, {"m", 109}, {"n", 110}, {"o", 111},
    /*  16 */ {"p", 112}, {"q", 113}, {"r", 114}, {"s", 115}, {"t", 116}, {"u", 117}, {"v", 118}, {"w", 119},
    /*  24 */ {"x", 120}, {"y", 121}, {"z", 122}, {"1", 49}, {"2", 50}, {"3", 51}, {"4", 52}, {"5", 53},
    /*  32 */ {"6", 54}, {"7", 55}, {"8", 56}, {"9", 57}, {"0", 48}, {"ESC", 177}, {"Space", 32}, {"Tab", 179},
    /*  40 */ {"L-Shift", 129}, {"R-Shift", 133}, {"L-Ctrl", 128}, {"R-Ctrl", 132}, {"L-Alt", 130}, {"R-Alt", 134}, {"Up", 218}, {"Left", 216},
    /*  48 */ {"Down", 217}, {"Right", 215}, {"BS", 178}, {"DEL", 212}, {"Enter", 176}, {"F1", 194}, {"F2", 195}, {"F3", 196},
    /*  56 */ {"F4", 197}, {"F5", 198}, {"F6", 199}, {"F7", 200}, {"F8", 201}, {"F9", 202}, {"F10", 203}, {"F11", 204},
    /*  64 */ {"F12", 205}, {",", 44}, {"-", 45}, {".", 46}, {"/", 47}, {"L-Command", 131}, {"R-Command", 135}, {";", 59},
    /*  72 */ {":", 58}, {"CapsLock", 193}, {"[", 91}, {"]", 93}, {"<", 60}, {">", 62}, {"+", 43}, {"\\", 92},
    /*  80 */ {"INS", 209}, {"Home", 210}, {"End", 213}, {"PageUp", 211}, {"PageDown", 214}, {"=", 61}, {"NumLock", 219}, {"Num/", 220},
    /*  88 */ {"Num*", 221}, {"Num-", 222}, {"Num+", 223}, {"NumEnter", 224}, {"Num1", 225}, {"Num2", 226}, {"Num3", 227}, {"Num4", 228},
    /*  96 */ {"Num5", 229}, {"Num6", 230}, {"Num7", 231}, {"Num8", 232}, {"Num9", 233}, {"Num0", 234}, {"Num.", 235}, {"F13", 240},
    /* 104 */ {"F14", 241}, {"F15", 242}, {"F16", 243}, {"F17", 244}, {"F18", 245}, {"F19", 246}, {"F20", 247}, {"F21", 248},
    /* 112 */ {"F22", 249}, {"F23", 250}, {"F24", 251}, {"\"", 34}, {"'", 39}, {"`", 96}, {"~", 126}, {"_", 95},
    /* 120 */ {"", 1}, {"", 2}, {"", 3}, {"PrintScr", 206}, {"ScrLock", 207}, {"Pause", 208}, {"", 4}, {"", 5},
    /* 128 */ {"", 6}, {"", 7}, {"\\Ro", 8},
};

// The legacy list from index 69 on; indexes 0 to 68 are those of the
// extended list.
inline constexpr int legacySharedCount = 69;
// Legacy index i for i of 69 or more is legacyTail[i - 69]. Its 124 entries plus the 69 shared
// ones make the 193 legacy codes. Labels here sit at other indexes than in the extended list:
// "L-Command" is extended index 69 but legacy index 70, where legacy index 69 is "Channel". A
// screen index therefore means different keys under the two catalogues.
inline constexpr Entry legacyTail[] = {
    /*  69 */ {"Channel", 230}, {"L-Command", 131}, {"R-Command", 135}, {";", 59}, {":", 58}, {"L-Click", 231}, {"M-Click", 232}, {"R-Click", 233},
    /*  77 */ {"WheelFwd", 234}, {"WheelBwd", 235}, {"CapsLock", 193}, {"[", 91}, {"]", 93}, {"<", 60}, {">", 62}, {"+", 43},
    /*  85 */ {"\\", 92}, {"INS", 209}, {"Home", 210}, {"End", 213}, {"PageUp", 211}, {"PageDown", 214}, {"=", 61}, {"NumLock", 15},
    /*  93 */ {"Num/", 16}, {"Num*", 17}, {"Num-", 18}, {"Num+", 19}, {"NumEnter", 20}, {"Num1", 21}, {"Num2", 22}, {"Num3", 23},
    /* 101 */ {"Num4", 24}, {"Num5", 25}, {"Num6", 26}, {"Num7", 27}, {"Num8", 28}, {"Num9", 29}, {"Num0", 30}, {"Num.", 31},
    /* 109 */ {"Pad1", 1}, {"Pad2", 2}, {"Pad3", 3}, {"Pad4", 4}, {"Pad5", 5}, {"Pad6", 6}, {"Pad7", 7}, {"Pad8", 8},
    /* 117 */ {"Pad9", 9}, {"Pad10", 10}, {"Pad11", 11}, {"Pad12", 12}, {"Pad13", 13}, {"Pad14", 14}, {"Pad15", 238}, {"F13", 240},
    /* 125 */ {"F14", 241}, {"F15", 242}, {"F16", 243}, {"F17", 244}, {"F18", 245}, {"F19", 246}, {"F20", 247}, {"F21", 248},
    /* 133 */ {"F22", 249}, {"F23", 250}, {"F24", 251}, {"Channel-Alt", 236}, {"\"", 34}, {"'", 39}, {"`", 96}, {"~", 126},
    /* 141 */ {"_", 95}, {"Macro.1", 219}, {"Macro.2", 220}, {"Macro.3", 221}, {"Macro.4", 222}, {"Macro.5", 223}, {"Macro.6", 224}, {"Macro.7", 225},
    /* 149 */ {"Macro.8", 226}, {"Macro.9", 227}, {"Macro.10", 228}, {"Macro.11", 252}, {"Macro.12", 253}, {"Sleep", 229}, {"", 150}, {"", 151},
    /* 157 */ {"", 152}, {"PrintScr", 206}, {"ScrLock", 207}, {"Pause", 208}, {"SideFwd", 187}, {"SideBwd", 188}, {"TiltLeft", 189}, {"TiltRight", 190},
    /* 165 */ {"Mode-Game", 180}, {"Mode-Work", 181}, {"Mode-Mouse", 182}, {"Mode-Pad", 183}, {"PadSTK-L", 184}, {"PadSTK-R", 185}, {"PadSTK-L-and-V", 186}, {"VolUp", 191},
    /* 173 */ {"VolDown", 192}, {"VolMute", 239}, {"", 153}, {"PadUp", 166}, {"PadLeft", 167}, {"PadDown", 168}, {"PadRight", 169}, {"", 154},
    /* 181 */ {"", 155}, {"", 156}, {"Wheel2", 171}, {"Wheel3", 172}, {"BallScroll", 173}, {"BallScroll-Alt", 174}, {"\\Ro", 157}, {"Hub1", 160},
    /* 189 */ {"Hub2", 161}, {"Hub3", 162}, {"Hub4", 163}, {"Hub5", 164},
};

// The function list, the same in every layout.
inline constexpr Entry function[] = {
    /*   0 */ {"Pad1", 256}, {"Pad2", 257}, {"Pad3", 258}, {"Pad4", 259}, {"Pad5", 260}, {"Pad6", 261}, {"Pad7", 262}, {"Pad8", 263},
    /*   8 */ {"Pad9", 264}, {"Pad10", 265}, {"Pad11", 266}, {"Pad12", 267}, {"Pad13", 268}, {"Pad14", 269}, {"Pad15", 270}, {"Pad16", 271},
    /*  16 */ {"PadUp2", 272}, {"PadLeft2", 273}, {"PadDown2", 274}, {"PadRight2", 275}, {"PadUp", 276}, {"PadLeft", 277}, {"PadDown", 278}, {"PadRight", 279},
    /*  24 */ {"PadSTK-L", 280}, {"PadSTK-R", 281}, {"PadSTK-L-and-V", 282}, {"Macro.1", 288}, {"Macro.2", 289}, {"Macro.3", 290}, {"Macro.4", 291}, {"Macro.5", 292},
    /*  32 */ {"Macro.6", 293}, {"Macro.7", 294}, {"Macro.8", 295}, {"Macro.9", 296}, {"Macro.10", 297}, {"Macro.11", 298}, {"Macro.12", 299}, {"Macro.13", 300},
    /*  40 */ {"Macro.14", 301}, {"Macro.15", 302}, {"Macro.16", 303}, {"Macro.17", 304}, {"Macro.18", 305}, {"Macro.19", 306}, {"Macro.20", 307}, {"Macro.21", 308},
    /*  48 */ {"Macro.22", 309}, {"Macro.23", 310}, {"Macro.24", 311}, {"Macro.25", 312}, {"Macro.26", 313}, {"Macro.27", 314}, {"Macro.28", 315}, {"Macro.29", 316},
    /*  56 */ {"Macro.30", 317}, {"Macro.31", 318}, {"Macro.32", 319}, {"Macro.33", 320}, {"Macro.34", 321}, {"Macro.35", 322}, {"Macro.36", 323}, {"Macro.37", 324},
    /*  64 */ {"Macro.38", 325}, {"Macro.39", 326}, {"Macro.40", 327}, {"Macro.41", 328}, {"Macro.42", 329}, {"Macro.43", 330}, {"Macro.44", 331}, {"Macro.45", 332},
    /*  72 */ {"Macro.46", 333}, {"Macro.47", 334}, {"Macro.48", 335}, {"Macro.49", 336}, {"Macro.50", 337}, {"Macro.51", 338}, {"Macro.52", 339}, {"Macro.53", 340},
    /*  80 */ {"Macro.54", 341}, {"Macro.55", 342}, {"Macro.56", 343}, {"Macro.57", 344}, {"Macro.58", 345}, {"Macro.59", 346}, {"Macro.60", 347}, {"L-Click", 352},
    /*  88 */ {"M-Click", 353}, {"R-Click", 354}, {"WheelFwd", 355}, {"WheelBwd", 356}, {"SideFwd", 357}, {"SideBwd", 358}, {"TiltLeft", 359}, {"TiltRight", 360},
    /*  96 */ {"Mouse_Up", 361}, {"Mouse_Right", 362}, {"Mouse_Down", 363}, {"Mouse_Left", 364}, {"VolUp", 365}, {"VolDown", 366}, {"VolMute", 367}, {"Wheel2", 370},
    /* 104 */ {"Wheel3", 371}, {"MouseMode", 372}, {"ScrollMode", 373}, {"KeyMode", 374}, {"MouseMode-Alt", 375}, {"ScrollMode-Alt", 376}, {"KeyMode-Alt", 377}, {"Pad17", 384},
    /* 112 */ {"Pad18", 385}, {"Pad19", 386}, {"Pad20", 387}, {"Pad21", 388}, {"Pad22", 389}, {"Pad23", 390}, {"Pad24", 391}, {"Pad25", 392},
    /* 120 */ {"Pad26", 393}, {"Pad27", 394}, {"Pad28", 395}, {"Pad29", 396}, {"Pad30", 397}, {"Pad31", 398}, {"Pad32", 399}, {"MediaPlayPause", 400},
    /* 128 */ {"MediaStop", 401}, {"MediaNext", 402}, {"MediaPrevious", 403}, {"MadiaFastForward", 404}, {"MediaRewind", 405}, {"MediaRecord", 406}, {"MediaEject", 407}, {"MediaRandomPlay", 408},
    /* 136 */ {"MediaRepeat", 409}, {"Hub1", 410}, {"Hub2", 411}, {"Hub3", 412}, {"Hub4", 413}, {"Hub5", 414}, {"Hub6", 415}, {"Hub7", 416},
    /* 144 */ {"Hub8", 417}, {"Hub9", 418}, {"Hub10", 419}, {"Ch-", 480}, {"Ch+", 481}, {"Ch1", 482}, {"Ch2", 483}, {"Ch3", 484},
    /* 152 */ {"Ch4", 485}, {"Ch5", 486}, {"Ch6", 487}, {"Ch7", 488}, {"Ch8", 489}, {"Ch9", 490}, {"Ch10", 491}, {"Ch1-Alt", 494},
    /* 160 */ {"Ch2-Alt", 495}, {"Ch3-Alt", 496}, {"Ch4-Alt", 497}, {"Ch5-Alt", 498}, {"Ch6-Alt", 499}, {"Ch7-Alt", 500}, {"Ch8-Alt", 501}, {"Ch9-Alt", 502},
    /* 168 */ {"Ch10-Alt", 503}, {"Mode-iOS", 505}, {"Mode-Game", 506}, {"Mode-Work", 507}, {"Mode-Mouse", 508}, {"Mode-Pad", 509}, {"Sleep", 510},
};

// Where the other layouts differ from qwerty. A row names its qwerty entry by
// label, or, for the keys without a qwerty label, by label and code (extended;
// legacy). A cell of nullptr leaves the qwerty label; "" means the layout
// lacks the key.
struct LayoutRow {
    // Compared as text with each qwerty label of the catalogue being built. An empty label only
    // matches together with the row's code.
    const char *qwerty;
    // With -1, the row reaches every entry with that label in either catalogue, but only when the
    // label is non-empty. Any other value is the code the extended build must also match; for
    // example {"", 4, 153} changes extended index 126 alone.
    int extendedCode; // -1: match by label alone
    // Read only when extendedCode is not -1, and then in place of it for the legacy build. The row
    // {"", 4, 153} therefore changes legacy index 175, the unlabelled entry with code 153.
    int legacyCode;
    // Columns 0 to 2 fill catalogue layouts 1 to 3. For example, the "z" row makes azerty "w" and
    // qwertz "y" and leaves the qwerty-jis label "z". The "`" row gives qwerty-jis "", so that
    // layout shows the slot empty.
    const char *layouts[3]; // qwerty-jis, azerty, qwertz
};

// Rows are applied in order, each to every matching entry. Matching always uses the unchanged
// qwerty list, so swaps cannot chain: in qwertz, "y" becomes "z" and "z" becomes "y". Label rows
// reach both catalogues wherever the label sits, so the ";" row changes extended index 71 and
// legacy index 72. Coded rows reach only the one entry per catalogue that carries their code.
inline constexpr LayoutRow layoutTable[] = {
    {"a", -1, -1, {nullptr, "q", nullptr}},
    {"m", -1, -1, {nullptr, ",", nullptr}},
    {"q", -1, -1, {nullptr, "a", nullptr}},
    {"w", -1, -1, {nullptr, "z", nullptr}},
    {"y", -1, -1, {nullptr, nullptr, "z"}},
    {"z", -1, -1, {nullptr, "w", "y"}},
    {"1", -1, -1, {nullptr, "&", nullptr}},
    {"2", -1, -1, {nullptr, "é", nullptr}},
    {"3", -1, -1, {nullptr, "\"", nullptr}},
    {"4", -1, -1, {nullptr, "'", nullptr}},
    {"5", -1, -1, {nullptr, "(", nullptr}},
    {"6", -1, -1, {nullptr, "-", nullptr}},
    {"7", -1, -1, {nullptr, "è", nullptr}},
    {"8", -1, -1, {nullptr, "_", nullptr}},
    {"9", -1, -1, {nullptr, "ç", nullptr}},
    {"0", -1, -1, {nullptr, "à", nullptr}},
    {",", -1, -1, {nullptr, ";", nullptr}},
    {"-", -1, -1, {nullptr, ")", "ß"}},
    {".", -1, -1, {nullptr, ":", nullptr}},
    {"/", -1, -1, {nullptr, "!", "-"}},
    {";", -1, -1, {nullptr, "m", "ö"}},
    {":", -1, -1, {"+", "M", "Ö"}},
    {"[", -1, -1, {"@", "^", "ü"}},
    {"]", -1, -1, {"[", "$", "+"}},
    {"<", -1, -1, {nullptr, ".", ";"}},
    {">", -1, -1, {nullptr, "/", ":"}},
    {"+", -1, -1, {"~", nullptr, "`"}},
    {"\\", -1, -1, {"]", "*", "#"}},
    {"=", -1, -1, {"^", nullptr, "´"}},
    {"\"", -1, -1, {"*", "%", "Ä"}},
    {"'", -1, -1, {":", "ù", "ä"}},
    {"`", -1, -1, {"", "²", "^"}},
    {"~", -1, -1, {"", "", "°"}},
    {"_", -1, -1, {"=", "°", "?"}},
    {"", 1, 150, {"￥", nullptr, nullptr}},
    {"", 2, 151, {"|", nullptr, nullptr}},
    {"", 3, 152, {"_", nullptr, nullptr}},
    {"", 4, 153, {"半全", nullptr, nullptr}},
    {"", 5, 154, {"カひ", nullptr, nullptr}},
    {"", 6, 155, {"変換", nullptr, nullptr}},
    {"", 7, 156, {"無変換", nullptr, nullptr}},
    {"\\Ro", 8, 157, {"\\", "", ""}},
};

} // namespace keycat::data

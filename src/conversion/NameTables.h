// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The code-to-name tables of the test conditions. Texts are UTF-8. The bilingual tables hold
// the Chinese names first and the English names after them, in the same order; the program
// shows the half of the language it runs in.

inline constexpr std::array<std::string_view, 12> DirNames {
        "垂直向下", "斜向下",  "水平",    "斜向上", "垂直向上", "自动识别",
        "Down",     "45°Down", "Horizon", "45°Up",  "Up",       "Auto"};

inline constexpr std::array<std::string_view, 20> MatNames {
        "钢和铸钢",    "合金工具钢",  "不锈钢",       "灰铸铁",   "球墨铸铁",
        "铸铝合金",    "铜锌合金",    "铜锡合金",     "纯铜",     "锻钢",
        "Steel",       "CWT. Steel",  "STAIN. Steel", "GC. Iron", "NC. Iron",
        "Cast Alumin", "Copper-Zinc", "Copper-Alum",  "Copper",   ""};

inline constexpr std::array<std::string_view, 20> StrengthMatNames {
        "低碳钢",     "高碳钢",      "铬钢",     "铬钒钢",     "铬镍钢",
        "铬钼钢",     "铬镍钼钢",    "铬锰硅钢", "超高强度钢", "不锈钢",
        "Mild Steel", "High-Carbon", "Cr",       "Cr-V",       "Cr-Ni",
        "Cr-Mo",      "Cr-Ni-Mo",    "Cr-Mn-Si", "SS. Steel",  "STAIN. Steel"};

inline constexpr std::array<std::string_view, 8> HSNames {"HL", "HV",  "HB",  "HRC",
                                                          "HS", "HRB", "HRA", "σb"};

inline constexpr std::array<std::string_view, 7> DevNames {"D", "DC", "D+15", "C", "G", "DL", "E"};

// Number of codes in each table: directions 0..5, materials 0..9, scales 0..7, probes 0..6.
inline constexpr int kDirCodes = 6;
inline constexpr int kMatCodes = 10;
inline constexpr int kScaleCodes = 8;
inline constexpr int kDevCodes = 7;

// English-name lookups. A code outside its table gives the empty name.
std::string_view DirName(int code);
std::string_view MatName(int code);
std::string_view StrengthMatName(int code);
// The material of a group: MatNames in hardness mode (0), StrengthMatNames in strength mode.
std::string_view MaterialName(int mode, int code);
std::string_view HSName(int code);
std::string_view DevName(int code);

// The Chinese half.
std::string_view DirNameChinese(int code);
std::string_view MatNameChinese(int code);
std::string_view StrengthMatNameChinese(int code);

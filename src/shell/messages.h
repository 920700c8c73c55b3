// The program's console texts in Shift-JIS, as the PC-98 console shows
// them. Each is given in plain text in the comment above it.
#pragma once

namespace message {

// Loading failures (the file name, where one is written, goes before them).
// フォントファイルが読めません
inline constexpr char kFontUnreadable[] = "\x83t\x83H\x83\x93\x83g\x83t\x83@\x83"
                                          "C\x83\x8B\x82\xAA\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1";
// BGMファイルを読み込む為のメモリが足りません
inline constexpr char kMusicNoMemory[] = "BGM\x83t\x83@\x83"
                                         "C\x83\x8B\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDE\x88\xD7\x82\xCC\x83\x81"
                                         "\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// がオープンできません
inline constexpr char kMusicCannotOpen[] =
    "\x82\xAA\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
// は format が異なります
inline constexpr char kMusicFormat[] = "\x82\xCD format \x82\xAA\x88\xD9\x82\xC8\x82\xE8\x82\xDC\x82\xB7";
// データバッファオーバフロー
inline constexpr char kMusicOverflow[] = "\x83"
                                         "f\x81[\x83^\x83o\x83"
                                         "b\x83t\x83@\x83I\x81[\x83o\x83t\x83\x8D\x81[";
// は曲数が多すぎます
inline constexpr char kMusicTooManySongs[] =
    "\x82\xCD\x8B\xC8\x90\x94\x82\xAA\x91\xBD\x82\xB7\x82\xAC\x82\xDC\x82\xB7";
// 登録できるキャラクタ数を越えている
inline constexpr char kPatternTooMany[] =
    "\x93o\x98^\x82\xC5\x82\xAB\x82\xE9\x83L\x83\x83\x83\x89\x83N\x83^\x90\x94\x82\xF0\x89z\x82\xA6"
    "\x82\xC4\x82\xA2\x82\xE9";
// フォントファイルが使えない規格である
inline constexpr char kPatternFormat[] = "\x83t\x83H\x83\x93\x83g\x83t\x83@\x83"
                                         "C\x83\x8B\x82\xAA\x8Eg\x82\xA6\x82\xC8\x82\xA2\x8BK\x8A"
                                         "i\x82\xC5\x82\xA0\x82\xE9";
// パターンを登録する為のメモリが足りない
inline constexpr char kPatternNoMemory[] =
    "\x83p\x83^\x81[\x83\x93\x82\xF0\x93o\x98^\x82\xB7\x82\xE9\x88\xD7\x82\xCC\x83\x81\x83\x82\x83"
    "\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xC8\x82\xA2";
// 指定された BFNT ファイルがオープンできない
inline constexpr char kPatternCannotOpen[] = "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD BFNT \x83t\x83@\x83"
                                             "C\x83\x8B\x82\xAA\x83I\x81[\x83v"
                                             "\x83\x93\x82\xC5\x82\xAB\x82\xC8\x82\xA2";

// The usage screen, without the blanks that pad each line to 57 columns.
// 「Quindel」
inline constexpr char kUsageTitle[] = "           *** \x81uQuindel\x81vver.1.00 ***";
inline constexpr char kUsageSeries[] = "          ---- Tolvar Sports  vol.3----";
// The port's line names the edition it is part of: the browser's, or the
// one for Linux.
#if defined(__EMSCRIPTEN__)
inline constexpr char kUsageCredits[] = "      web port: the quindel project";
#else
inline constexpr char kUsageCredits[] = "      Linux port: the quindel project";
#endif
inline constexpr char kUsageSyntax[] = "usage.. Quindel [1|2|3|4]";
inline constexpr char kUsageDefault[] = "                   ~";
//         オプション : マウス感度÷100 (既定値:2)
inline constexpr char kUsageOption[] = "        \x83I\x83v\x83V\x83\x87\x83\x93 : \x83}\x83"
                                       "E\x83X\x8A\xB4\x93x\x81\x80"
                                       "100 (\x8A\xF9"
                                       "\x92\xE8\x92l:2)";
// 操作法..全てマウスによるオペレーション
inline constexpr char kUsageControls[] = "\x91\x80\x8D\xEC\x96@..\x91S\x82\xC4\x83}\x83"
                                         "E\x83X\x82\xC9\x82\xE6\x82\xE9\x83I\x83y\x83\x8C"
                                         "\x81[\x83V\x83\x87\x83\x93";
//         ESC        : 終了
inline constexpr char kUsageEscape[] = "        ESC        : \x8FI\x97\xB9";

// The closing lines: the title, then the credits in yellow.
// Tolvar Sports vol.3 「Quindel」 ver.1.00
inline constexpr char kClosingTitle[] = "Tolvar Sports vol.3 \x81uQuindel\x81v ver.1.00\r\n";
#if defined(__EMSCRIPTEN__)
inline constexpr char kClosingCredits[] = "\x1b[21mweb port by the quindel project\x1b[m\r\n";
#else
inline constexpr char kClosingCredits[] = "\x1b[21mLinux port by the quindel project\x1b[m\r\n";
#endif

}  // namespace message

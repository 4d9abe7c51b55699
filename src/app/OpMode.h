/*
 * Gives each mode one shared QString whose text is spelled exactly like its identifier, so a value
 * seen in a debugger can be searched for in the source. The constants are inline, so every source
 * file that includes the header uses the same object. They are run-time strings, not an enum: a
 * choice between modes needs a chain of comparisons, as a switch cannot take them. The list is in
 * character-code order, capitals before small letters.
 */
#pragma once
// The values of opMode, the program-wide name of the operation under way or
// of the requester of a shared window. Compare and set opMode through these,
// so that a misspelt mode does not compile. "" is no operation.
#include <QString>

namespace vok::OpMode {

inline const QString BREAK = QStringLiteral("BREAK");
inline const QString BTYU = QStringLiteral("BTYU");
inline const QString BUNSAN = QStringLiteral("BUNSAN");
inline const QString CLUS = QStringLiteral("CLUS");
inline const QString CROS = QStringLiteral("CROS");
inline const QString CVVOKF = QStringLiteral("CVVOKF");
inline const QString FACTOR = QStringLiteral("FACTOR");
inline const QString HENSA = QStringLiteral("HENSA");
inline const QString HTYU = QStringLiteral("HTYU");
inline const QString JAP = QStringLiteral("JAP");
inline const QString LAYOUT = QStringLiteral("LAYOUT");
inline const QString MDIST = QStringLiteral("MDIST");
// MLINE and the four numbered values after it are separate modes: == with MLINE is false for
// "MLINE2", while a test with startsWith would match all five.
inline const QString MLINE = QStringLiteral("MLINE");
inline const QString MLINE0 = QStringLiteral("MLINE0");
inline const QString MLINE1 = QStringLiteral("MLINE1");
inline const QString MLINE2 = QStringLiteral("MLINE2");
inline const QString MLINE3 = QStringLiteral("MLINE3");
inline const QString MSORT = QStringLiteral("MSORT");
inline const QString MSORTF = QStringLiteral("MSORTF");
inline const QString MSRCH = QStringLiteral("MSRCH");
inline const QString PRINT = QStringLiteral("PRINT");
inline const QString REF = QStringLiteral("REF");
inline const QString RND = QStringLiteral("RND");
inline const QString RP = QStringLiteral("RP");
inline const QString RS = QStringLiteral("RS");
inline const QString SAITEN = QStringLiteral("SAITEN");
inline const QString SFCC = QStringLiteral("SFCC");
inline const QString SIKISYORI = QStringLiteral("SIKISYORI");
inline const QString SP = QStringLiteral("SP");
inline const QString SVCread = QStringLiteral("SVCread");
inline const QString TABLE = QStringLiteral("TABLE");
inline const QString UTEST = QStringLiteral("UTEST");
inline const QString YOMIKOMI = QStringLiteral("YOMIKOMI");
// QString's == heeds case, so the small letters from here on are part of the value: "COPY" would
// not equal copy.
inline const QString chfln = QStringLiteral("chfln");
inline const QString copy = QStringLiteral("copy");
inline const QString delfile = QStringLiteral("delfile");
inline const QString insertrecord = QStringLiteral("insertrecord");
inline const QString killitem = QStringLiteral("killitem");
inline const QString killrecord = QStringLiteral("killrecord");
inline const QString labelp = QStringLiteral("labelp");
// Keep the OpMode:: prefix in callers: after a using-directive for this namespace, an unqualified
// move(x) could find this string instead of std::move.
inline const QString move = QStringLiteral("move");
inline const QString moveitem = QStringLiteral("moveitem");
inline const QString moverecord = QStringLiteral("moverecord");
inline const QString narabekaef = QStringLiteral("narabekaef");
inline const QString rtenki = QStringLiteral("rtenki");
inline const QString saveas = QStringLiteral("saveas");
inline const QString srch = QStringLiteral("srch");
inline const QString tdesign = QStringLiteral("tdesign");
inline const QString work = QStringLiteral("work");

}  // namespace vok::OpMode

/*
 * Resource paths of the images that the program's windows draw, kept as inline QStrings so that
 * every file including this header shares one object per name. Each path begins with ":/", which
 * makes Qt load it from the resources built into the program rather than from the disk; a path
 * missing from the resources gives a null QPixmap when loaded. Each window has a background, most
 * have a logo, and the entry, report and cash-flow windows also have a header.
 */
#pragma once

#include <QString>

// The pictures of the program's windows, embedded from resources/windows/ (made by the
// artwork generator in tools/artwork). Emblems are drawn on magenta, RGB(255, 0, 255), which
// their MaskedPicture leaves out.
namespace WindowPictures {

inline const QString LogInBackground = QStringLiteral(":/windows/login-background.png");
inline const QString LogInLogo = QStringLiteral(":/windows/login-logo.png");
inline const QString ChangePasswordBackground = QStringLiteral(":/windows/change-password-background.png");
inline const QString ChangePasswordLogo = QStringLiteral(":/windows/change-password-logo.png");
inline const QString CurrencyBackground = QStringLiteral(":/windows/currency-background.png");
inline const QString CurrencyLogo = QStringLiteral(":/windows/currency-logo.png");
inline const QString ThemesBackground = QStringLiteral(":/windows/themes-background.png");
inline const QString AboutProductBackground = QStringLiteral(":/windows/about-product-background.png");
inline const QString AboutProductLogo = QStringLiteral(":/windows/about-product-logo.png");
inline const QString AboutProgrammerBackground = QStringLiteral(":/windows/about-programmer-background.png");
// Shown as the photo on the makers' card window.
inline const QString AuthorCard = QStringLiteral(":/windows/author-card.png");
inline const QString EntryBackground = QStringLiteral(":/windows/entry-background.png");
inline const QString EntryLogo = QStringLiteral(":/windows/entry-logo.png");
inline const QString EntryHeader = QStringLiteral(":/windows/entry-header.png");
inline const QString ReportBackground = QStringLiteral(":/windows/report-background.png");
inline const QString ReportHeader = QStringLiteral(":/windows/report-header.png");
inline const QString ReportLogo = QStringLiteral(":/windows/report-logo.png");
inline const QString FlowBackground = QStringLiteral(":/windows/cash-flow-background.png");
inline const QString FlowHeader = QStringLiteral(":/windows/cash-flow-header.png");
// The picture used as the program's icon.
inline const QString ApplicationIcon = QStringLiteral(":/windows/app-icon.png");

} // namespace WindowPictures

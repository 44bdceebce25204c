#pragma once

#include <QString>

/// The version comes from project(VERSION) in the top CMakeLists.txt, nowhere else.
namespace velquor::version {

/// The full version, as packages and --version give it ("1.2.0").
inline QString number()
{
    return QStringLiteral(VELQUOR_VERSION);
}

/// The version as the windows show it ("V1.2").
inline QString text()
{
    return QStringLiteral(VELQUOR_VERSION_TEXT);
}

/// The program's name with its version ("Velquor空运管理软件V1.2").
inline QString programTitle()
{
    return QStringLiteral("Velquor空运管理软件") + text();
}

} // namespace velquor::version

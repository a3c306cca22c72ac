// Precompiled header of the few Qt headers most Qt-using files share.
#pragma once
#include <QObject>
#include <QString>
#include <QWidget>

// Precompiled header of the test executables of Qt-using libraries: the tests' own header and
// the Qt widget headers their forms and dialogs share.
#pragma once
#include "test_pch.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QWidget>

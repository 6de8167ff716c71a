#pragma once
// Forms by name, so the menu table can open forms of every subsystem without knowing them.
// Each forms library has one register function that the program calls once at start-up (static
// registration would be dropped by the linker from static libraries).

#include "core/forms/appframe.h"

#include <QString>

void registerForm(const QString& name, FormFactory factory);
bool hasForm(const QString& name);
// A new window of the form, or nullptr when no such form is built.
QWidget* createForm(const QString& name, int kind = 0);

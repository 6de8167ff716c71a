#pragma once
// Forms by name, so the menu table can open forms of every subsystem without knowing them.
// Each library has a register function that the program calls once at start-up (static
// registration would be dropped by the linker from static libraries).

#include <QString>
#include <QWidget>
#include <functional>

using FormFactory = std::function<QWidget*()>;

void registerForm(const QString& name, FormFactory factory);
bool hasForm(const QString& name);
// A new window of the form, or nullptr when no such form is built.
QWidget* createForm(const QString& name);

#pragma once
// Forms by name and kind, so the menu table can open forms of every subsystem without knowing them.
// Each forms library has one register function that the program calls once at start-up (static
// registration would be dropped by the linker from static libraries).

#include "core/forms/appframe.h"

#include <QList>
#include <QString>

// Registers a form under its name and kind (FormKey): a key with kind 0 serves every kind.
void registerForm(const FormKey& key, FormFactory factory);
bool hasForm(const QString& name);
// Forgets every kind of the form (a stand-in a test put in its place).
void removeForm(const QString& name);
// The kinds registered apart under the name, in ascending order; empty for a form of any kind.
QList<int> formKinds(const QString& name);
// A new window of the form on the books for the kind: the factory registered for that kind, else the form's
// factory for every kind; a kind of 0 opens the form's only registered kind. nullptr when no such
// form is built.
QWidget* createForm(const QString& name, const Books& books, int kind = 0);

#pragma once
// Wires the subsystems together: every forms library's forms into the registry and the message
// box as the program's message sink. The program calls it once before its main window is made;
// tests that drive the whole program call it too.
void wireApplication();

#pragma once
// Registers the core's forms with the form registry.
void registerCoreForms();

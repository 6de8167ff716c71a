#pragma once
// Registers the weighted-average forms (frmWTDocSet, frmRecalWTR) with the form registry; the
// program calls it once at start-up.
void registerWeightedRateForms();

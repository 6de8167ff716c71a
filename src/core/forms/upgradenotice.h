#pragma once
// While a database file is brought up to this program's version: a wait cursor and a window that
// names the file, kept painted until the upgrade ends.

// Installs it as the files' upgrade watcher (db::setUpgradeWatcher).
void installUpgradeNotice();

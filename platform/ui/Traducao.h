#pragma once

class QCoreApplication;

namespace tavu::ui {

// Installs Qt's own Portuguese (Brazil) texts — file dialogs, context menus, standard buttons —
// from the system's translations (package qt6-translations-l10n). Returns whether they were found;
// without them the toolkit's texts stay in English and the program runs all the same.
bool CarregarTraducoesQt(QCoreApplication *app);

}  // namespace tavu::ui

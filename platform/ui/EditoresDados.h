#pragma once

// Data-aware editors: each shows one field of the data set behind a data source and writes what
// the user enters into it.
//
// Common rules:
// - The editor follows the data set: it shows the field of the current record again whenever the
//   record moves, the data set opens, closes, posts or cancels, or the field is set by the program.
// - The first change the user makes puts the data set into edit (through the data source, when its
//   AutoEdit allows). An editor is read-only while that is impossible: no open data set, no such
//   field, a read-only field, or a data set in browse behind a source with AutoEdit off.
// - Text-like editors (text, masked, date, time, memo) write their value when they lose the focus
//   and when the data set posts (UpdateRecord); combo boxes, radio groups and check boxes write at
//   once. An empty text is written as no value (null).
// - Entrou/Saiu are the enter and leave events (not raised when the window merely loses the
//   activation or a popup opens); Saiu comes after the value was written. Alterado is raised for
//   every change the user makes.
// - Without a data source an editor is a plain (skinned) editor of its own value.
// Every editor is marked as one of ours (EhControleTavu), which LimparCampos leaves alone.
//
// This header gathers them all; each editor has its own header beside it.

#include "platform/ui/TDBEditBase.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBMaskEdit.h"
#include "platform/ui/TDBDateEdit.h"
#include "platform/ui/TDBTimeEdit.h"
#include "platform/ui/TDBComboBox.h"
#include "platform/ui/TDBRadioGroup.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBMemo.h"

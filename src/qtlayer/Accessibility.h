#pragma once

// Installs, once per process, the accessible interfaces of our controls that
// Qt's own do not describe right: TChart as a chart (role Chart; its name
// the accessible name, else its title; its description the one its owner
// sets) and TComboBox with its accessible name as the name and the current
// entry as the value (Qt's combo-box interface reports the entry as the
// name), and TStringGrid as a table of cells with the header row as the
// columns' header cells (Qt's own table interface serves only its item
// views). Called by the controls' constructors; safe to call again.
void installAccessibleInterfaces();

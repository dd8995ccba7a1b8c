#include "Unit1.h"

#include <QByteArray>

#include "numtext/FormatSettings.h"
#include "qtlayer/TApplication.h"
#include "tabulation/Tabulation.h"
#include "ui_Unit1.h"

TForm1* Form1 = nullptr;

namespace {
// True from the start of a run until its error box is dismissed.
bool runActive = false;
}  // namespace

TForm1::TForm1(QWidget* Owner) : TForm(Owner) {
  Ui::Form1 ui;
  ui.setupUi(this);
  sg = ui.sg;
  Edit1 = ui.Edit1;
  Edit2 = ui.Edit2;
  Edit3 = ui.Edit3;
  Chart1 = ui.Chart1;
  Series1 = Chart1->Series(0);
  // The hover box names a point's numbers as the table's header does.
  Chart1->setHoverCaptions(QStringLiteral("№ п/п"), QStringLiteral("x"), QStringLiteral("y"));
  ListBox1 = ui.ListBox1;
  ComboBox1 = ui.ComboBox1;
  // The description's step "0,1" is written with a comma; the program reads
  // numbers in the user's separator, so under any other separator the very
  // first run would fail. The default step is one tenth in the user's
  // separator.
  Edit3->setText(Edit3->text().replace(QLatin1Char(','), QLatin1Char(numtext::FormatSettings.DecimalSeparator)));
}

void TForm1::Edit3Change(TObject* /*Sender*/) {
  if (runActive) return;
  runActive = true;
  bool failed = false;
  try {
    sg->Cells[0][0] = QStringLiteral("№ п/п");
    sg->Cells[1][0] = QStringLiteral("x");
    sg->Cells[2][0] = QStringLiteral("y");
    const QByteArray start = Edit1->Text().toUtf8();
    const QByteArray end = Edit2->Text().toUtf8();
    const QByteArray step = Edit3->Text().toUtf8();
    const tabulation::Inputs inputs{
        {start.constData(), static_cast<std::size_t>(start.size())},
        {end.constData(), static_cast<std::size_t>(end.size())},
        {step.constData(), static_cast<std::size_t>(step.size())},
        ListBox1->ItemIndex(),
        ComboBox1->ItemIndex(),
    };
    tabulation::Outcome outcome = tabulation::tabulate(inputs, numtext::FormatSettings);
    if (outcome.error != tabulation::DataError::None || !outcome.points) {
      failed = true;
    } else {
      // The series first: if it cannot take the points (memory), neither
      // output has changed when the box reports it.
      Series1->Assign(outcome.points);
      // kMaxPoints keeps the count well inside the table's int rows.
      sg->setRowCount(static_cast<int>(outcome.points->size()) + 1);
      sg->Assign(std::move(outcome.points));
    }
  } catch (...) {
    failed = true;
  }
  if (failed) {
    try {
      Application->MessageBox(QStringLiteral("ошибка данных"), QStringLiteral("ошибка"), MB_OK);
    } catch (...) {
      // Nothing is left to report with: the box itself could not be made.
    }
  }
  runActive = false;
}

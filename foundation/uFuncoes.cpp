#include "foundation/uFuncoes.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTextEdit>

#include "platform/db/TDataSet.h"
#include "platform/os/Erro.h"
#include "platform/sheet/PastaTrabalho.h"
#include "platform/sheet/Visualizador.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/VinculoCampo.h"

namespace tavu {

namespace {

// Modulus-11 check digit over `digitos` with `pesos`; a character counts as its code minus 48, so
// "0"-"9" are 0-9 and the letters of an alphanumeric CNPJ "A"-"Z" are 17-42.
int DigitoVerificador(const QString &digitos, const QList<int> &pesos)
{
    int soma = 0;
    for (int i = 0; i < pesos.size(); ++i)
        soma += (digitos.at(i).unicode() - '0') * pesos.at(i);
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool ValidarCNPJ(const QString &d)
{
    const int c1 = DigitoVerificador(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    const int c2 = DigitoVerificador(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return d.at(12).unicode() - '0' == c1 && d.at(13).unicode() - '0' == c2;
}

bool ValidarCPF(const QString &d)
{
    const int c1 = DigitoVerificador(d, {10, 9, 8, 7, 6, 5, 4, 3, 2});
    const int c2 = DigitoVerificador(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return d.at(9).unicode() - '0' == c1 && d.at(10).unicode() - '0' == c2;
}

bool EhDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool EhLetraMaiuscula(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// Twelve characters 0-9/A-Z with at least one letter, then two digits.
bool CnpjAlfanumerico(const QString &t)
{
    if (t.size() != 14 || !EhDigito(t.at(12)) || !EhDigito(t.at(13)))
        return false;
    bool letra = false;
    for (int i = 0; i < 12; ++i) {
        const QChar c = t.at(i);
        if (EhLetraMaiuscula(c))
            letra = true;
        else if (!EhDigito(c))
            return false;
    }
    return letra;
}

bool EhEditorDeTexto(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w);
}

// A file name for the export: the sheet name made safe for a file system, plus date and time.
QString ArquivoExportacao(const QString &nomePlanilha)
{
    QString base = nomePlanilha.trimmed();
    base.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    if (base.isEmpty())
        base = QStringLiteral("Planilha");
    const QString carimbo = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QDir temp = QDir::temp();
    QString nome = QStringLiteral("%1 %2.xlsx").arg(base, carimbo);
    for (int n = 2; QFile::exists(temp.filePath(nome)); ++n)
        nome = QStringLiteral("%1 %2 (%3).xlsx").arg(base, carimbo).arg(n);
    return temp.filePath(nome);
}

}  // namespace

QString MascaraDocumentoDigitando()
{
    return QStringLiteral(">aaaaaaaaaaaaaa");
}

QString MascaraCPF()
{
    return QStringLiteral("999\\.999\\.999\\-99;0;_");
}

QString MascaraCNPJ()
{
    return QStringLiteral(">aa\\.aaa\\.aaa\\/aaaa\\-99;0;_");
}

QStringList MascarasTelefone(char digito)
{
    const QString d(1, QLatin1Char(digito));
    return {QStringLiteral("!\\(%1\\)%2-%3;0;_").arg(d.repeated(2), d.repeated(4), d.repeated(4)),
            QStringLiteral("!\\(%1\\)%2-%3;0;_").arg(d.repeated(2), d.repeated(5), d.repeated(4))};
}

bool ValidarCNPJCPF(const QString &documento)
{
    // Alphanumeric CNPJs (issued since July 2026) are told apart first: punctuation and blanks out,
    // capitals, twelve letters or digits with at least one letter, then two check digits. Anything
    // else keeps the digits-only reading, so every number valid before stays valid.
    QString t;
    t.reserve(documento.size());
    for (const QChar c : documento) {
        if (c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char(' '))
            continue;
        t += (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 'a' + 'A') : c;
    }
    if (CnpjAlfanumerico(t))
        return ValidarCNPJ(t);

    QString d;
    d.reserve(documento.size());
    for (const QChar c : documento)
        if (EhDigito(c))
            d += c;
    if (d.size() == 14)
        return ValidarCNPJ(d);
    if (d.size() == 11)
        return ValidarCPF(d);
    return false;
}

bool SomenteNumeros(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return false;
    for (const QChar c : texto)
        if (!EhDigito(c))
            return false;
    return true;
}

void FocarPrimeiroCampo(QWidget *tela)
{
    if (!tela || !tela->isVisible())
        return;
    // The focus chain is the tab order; it runs through the whole window, so stay inside the screen.
    QWidget *w = tela->nextInFocusChain();
    for (int passos = 0; w && w != tela && passos < 100000; ++passos, w = w->nextInFocusChain()) {
        if (!tela->isAncestorOf(w))
            continue;
        if (!EhEditorDeTexto(w) && !qobject_cast<QComboBox *>(w))
            continue;
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

void LimparCampos(QObject *telaOuQuadro)
{
    if (!telaOuQuadro)
        return;
    for (QObject *filho : telaOuQuadro->children()) {
        if (!filho->isWidgetType() || ui::EhControleTavu(filho))
            continue;
        if (auto *cb = qobject_cast<QCheckBox *>(filho)) {
            cb->setChecked(false);
        } else if (auto *le = qobject_cast<QLineEdit *>(filho)) {
            le->clear();
        } else if (auto *te = qobject_cast<QTextEdit *>(filho)) {
            te->clear();
        } else if (auto *pe = qobject_cast<QPlainTextEdit *>(filho)) {
            pe->clear();
        } else if (auto *co = qobject_cast<QComboBox *>(filho)) {
            co->setCurrentIndex(-1);
            if (co->isEditable())
                co->clearEditText();
        } else if (!qobject_cast<QAbstractSpinBox *>(filho) && !qobject_cast<QAbstractItemView *>(filho)) {
            // Panels, group boxes, frames, scroll areas: their controls are the screen's too.
            LimparCampos(filho);
        }
    }
}

void FormatarDatas(db::TDataSet *consulta)
{
    if (!consulta)
        return;
    for (db::TField *f : consulta->Fields())
        if (f->DataType() == db::ftDateTime)
            f->SetDisplayFormat(QStringLiteral("DD/MM/YYYY"));
}

namespace {

// A value of the grid as the spreadsheet's own kind of cell: dates as dates, numbers as numbers with
// the field's decimals; any other value as the text the grid shows.
void EscreverCelula(sheet::PastaTrabalho &pasta, int linhaPlanilha, int coluna, const ui::ModeloGrid *modelo,
                    int linha, int colunaGrade)
{
    const db::TField *campo = modelo->Campo(colunaGrade);
    const QVariant valor = modelo->Valor(linha, colunaGrade);
    if (campo && !valor.isNull() && valor.isValid()) {
        switch (campo->DataType()) {
        case db::ftDate:
            pasta.EscreverData(linhaPlanilha, coluna, valor.toDate());
            return;
        case db::ftDateTime:
            pasta.EscreverData(linhaPlanilha, coluna, valor.toDateTime().date());
            return;
        case db::ftSmallint:
        case db::ftInteger:
        case db::ftLargeint:
            pasta.EscreverNumero(linhaPlanilha, coluna, valor.toDouble(), QStringLiteral("0"));
            return;
        case db::ftBCD:
        case db::ftFloat: {
            const int casas = campo->DataType() == db::ftBCD ? campo->Scale() : 2;
            const QString formato =
                casas > 0 ? QStringLiteral("#,##0.") + QString(casas, QLatin1Char('0')) : QStringLiteral("#,##0");
            pasta.EscreverNumero(linhaPlanilha, coluna, valor.toDouble(), formato);
            return;
        }
        default:
            break;
        }
    }
    const QString texto = modelo->Texto(linha, colunaGrade);
    if (!texto.isEmpty())
        pasta.EscreverTexto(linhaPlanilha, coluna, texto);
}

}  // namespace

QString ExportarExcel(const QString &nomePlanilha, const QString &titulo, const QString &subTitulo,
                      ui::TDBGrid *grade, db::TDataSet *dados)
{
    if (!grade)
        throw Erro(QStringLiteral("Não há grade para exportar."));
    const QString arquivo = ArquivoExportacao(nomePlanilha);
    // What the clerk sees: hidden columns (keys, codes) stay out.
    QList<int> colunas;
    for (int c : grade->ColunasNaOrdemDaVisao())
        if (grade->Coluna(c).Visible)
            colunas << c;
    if (dados && dados->Active())
        dados->First();
    const int linhas = grade->RowCount();

    {
        sheet::PastaTrabalho pasta(arquivo, true);
        pasta.AdicionarPlanilha(nomePlanilha);
        pasta.FormatarIntervalo(sheet::IntervaloDeTexto(QStringLiteral("A1:B2")), true, 11);
        // Column widths follow the grid's (in characters of the sheet's default font).
        const QHeaderView *cab = grade->Vista()->horizontalHeader();
        const double pixelsPorCaractere = std::max(1, grade->Vista()->fontMetrics().averageCharWidth());
        for (int i = 0; i < colunas.size(); ++i)
            pasta.DefinirLarguraColuna(i, std::clamp(cab->sectionSize(colunas[i]) / pixelsPorCaractere, 8.0, 60.0));

        pasta.EscreverTexto(0, 0, titulo);
        pasta.EscreverTexto(1, 0, subTitulo);
        for (int i = 0; i < colunas.size(); ++i)
            pasta.EscreverTexto(2, i, grade->Titulo(colunas[i]));

        // A long list must not freeze the window: progress, with events handled as rows go out.
        constexpr int kLote = 500;
        QPointer<QProgressDialog> progresso;
        if (qobject_cast<QApplication *>(QCoreApplication::instance()) && linhas > 2000) {
            progresso = new QProgressDialog(QStringLiteral("Exportando %1 linhas para a planilha...").arg(linhas),
                                            QStringLiteral("Cancelar"), 0, linhas, grade->window());
            progresso->setWindowTitle(QStringLiteral("Exportar"));
            progresso->setWindowModality(Qt::WindowModal);
            progresso->setMinimumDuration(400);
            progresso->setAttribute(Qt::WA_DeleteOnClose);
        }
        bool cancelado = false;
        const ui::ModeloGrid *modelo = grade->Modelo();
        for (int r = 0; r < linhas; ++r) {
            for (int i = 0; i < colunas.size(); ++i)
                EscreverCelula(pasta, 3 + r, i, modelo, r, colunas[i]);  // a refused cell is skipped
            if ((r + 1) % kLote == 0 && progresso) {
                progresso->setValue(r + 1);
                QCoreApplication::processEvents();
                if (!progresso || progresso->wasCanceled()) {
                    cancelado = true;
                    break;
                }
            }
        }
        if (progresso)
            progresso->close();
        if (cancelado)
            return QString();  // the workbook is dropped unsaved: no file is left behind
        pasta.Salvar();
    }

    // The file is there all the same: say where, as news rather than as a failure.
    if (!sheet::AbrirComAplicativoPadrao(arquivo))
        ui::MostrarMensagem(QStringLiteral("A planilha foi gravada em \"%1\", mas não há aplicativo para abri-la.")
                                .arg(QDir::toNativeSeparators(arquivo)),
                            QStringLiteral("Exportar"), ui::Icone::Informacao);
    return arquivo;
}

}  // namespace tavu

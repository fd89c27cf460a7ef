/*
 * Reads a workbook by running `unzip -p` once per archive member and parsing that member with
 * QXmlStreamReader. The constructor loads three lookup tables once: the sheet names from
 * workbook.xml, the shared-string list, and the style tables (fonts, number-format codes, and the
 * cellXfs entries that point to them). Celulas then parses one sheet's XML on every call and
 * resolves each cell's shared-string index and style index through those tables. Linhas lays
 * Celulas out as a grid keyed by the "A1" names that Referencia builds. Nothing read from a sheet
 * is cached between calls.
 */
#pragma once
// Reads an .xlsx back for the tests: sheet names, cell texts (shared, inline and formula strings)
// and the font of each cell. Unpacks with `unzip -p`.
#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QXmlStreamReader>

namespace tavu::teste {

// One cell as read. A default-constructed value, with existe false and empty text, is what
// QMap::value returns for a reference the sheet does not contain.
struct CelulaLida
{
    QString texto;
    bool negrito = false;
    double tamanho = 0;
    bool existe = false;
    bool numero = false;  // a number cell (dates are numbers with a date format)
    QString formato;      // number format code ("dd/mm/yyyy", "#,##0.00"); empty: general
};

class LeitorXlsx
{
public:
    // All three tables must be filled before Celulas runs, because it looks up shared strings,
    // fonts and formats by index.
    explicit LeitorXlsx(const QString &arquivo) : m_arquivo(arquivo)
    {
        LerPlanilhas();
        LerCompartilhadas();
        LerEstilos();
    }

    // If the file cannot be unpacked, unzip produces no output, no <sheet> element is found, and
    // this returns false.
    bool Valido() const { return !m_planilhas.isEmpty(); }
    const QStringList &Planilhas() const { return m_planilhas; }

    // Cells of the sheet with 1-based index, by reference ("A1").
    QMap<QString, CelulaLida> Celulas(int planilha = 1) const
    {
        QMap<QString, CelulaLida> celulas;
        // The sheet is chosen by its number in the member name (sheet1.xml, sheet2.xml…), not by a
        // name in Planilhas. A missing member parses as empty XML and yields an empty map.
        QXmlStreamReader xml(Extrair(QStringLiteral("xl/worksheets/sheet%1.xml").arg(planilha)));
        QString ref, tipo, texto;
        int estilo = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            // The attributes of <c> are captured when it opens, and texto is reset here, so the
            // <v>/<t> text gathered below belongs to this cell only.
            if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
                ref = xml.attributes().value(QLatin1String("r")).toString();
                tipo = xml.attributes().value(QLatin1String("t")).toString();
                estilo = xml.attributes().value(QLatin1String("s")).toInt();
                texto.clear();
            } else if (xml.isStartElement() && (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t"))) {
                texto += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                CelulaLida c;
                c.existe = true;
                // For t="s" the text is an index into the shared strings: <v>2</v> gives the third
                // entry. An index out of range gives an empty string.
                c.texto = tipo == QLatin1String("s") ? m_compartilhadas.value(texto.toInt()) : texto;
                // A style index missing from cellXfs falls back to font 0.
                const int fonte = m_fonteDoEstilo.value(estilo, 0);
                // A cell counts as a number only when it has no t attribute or t="n". Shared,
                // inline, formula-string and boolean cells do not.
                c.numero = tipo.isEmpty() || tipo == QLatin1String("n");
                c.formato = m_formatoDoEstilo.value(estilo);
                // A font index past the end of m_fontes yields the default pair {false, 0}, so the
                // cell reads as not bold with size 0.
                c.negrito = m_fontes.value(fonte).first;
                c.tamanho = m_fontes.value(fonte).second;
                celulas.insert(ref, c);
            }
        }
        return celulas;
    }

    // Rows of texts from row `inicio` (1-based) for `colunas` columns; stops at the last row present.
    QList<QStringList> Linhas(int inicio, int colunas, int planilha = 1) const
    {
        // The last row is found by stripping the column letters from every reference: "AB12"
        // becomes "12".
        const auto celulas = Celulas(planilha);
        int ultima = 0;
        for (auto it = celulas.begin(); it != celulas.end(); ++it) {
            QString n = it.key();
            n.remove(QRegularExpression(QStringLiteral("[A-Z]")));
            ultima = std::max(ultima, n.toInt());
        }
        QList<QStringList> linhas;
        // Row numbers between inicio and the last row that have no cells still produce a row of
        // empty strings. If inicio is past the last row, the result is empty.
        for (int r = inicio; r <= ultima; ++r) {
            QStringList l;
            for (int c = 0; c < colunas; ++c)
                l << celulas.value(Referencia(r, c)).texto;
            linhas << l;
        }
        return linhas;
    }

    // Builds the column letters in bijective base 26. For coluna0 25, c is 26, giving 'Z' then c =
    // 0, so "Z". For coluna0 26, c is 27, giving 'A' then c = 1, giving another 'A', so "AA".
    static QString Referencia(int linha1, int coluna0)
    {
        QString letras;
        int c = coluna0 + 1;
        while (c > 0) {
            letras.prepend(QChar('A' + (c - 1) % 26));
            c = (c - 1) / 26;
        }
        return letras + QString::number(linha1);
    }

    // Waits up to 60 s and returns whatever reached stdout. stderr and the exit code are not read,
    // so a missing member or a failed unzip simply gives empty bytes.
    QByteArray Extrair(const QString &membro) const
    {
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), m_arquivo, membro});
        p.waitForFinished(60000);
        return p.readAllStandardOutput();
    }

private:
    // Names are appended in the order the <sheet> elements appear in the workbook.
    void LerPlanilhas()
    {
        QXmlStreamReader xml(Extrair(QStringLiteral("xl/workbook.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet"))
                m_planilhas << xml.attributes().value(QLatin1String("name")).toString();
        }
    }

    // Each <si> becomes one entry, with its <t> runs joined in order. The entry's position in the
    // list is the index that t="s" cells refer to.
    void LerCompartilhadas()
    {
        QXmlStreamReader xml(Extrair(QStringLiteral("xl/sharedStrings.xml")));
        QString atual;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                atual.clear();
            else if (xml.isStartElement() && xml.name() == QLatin1String("t"))
                atual += xml.readElementText();
            else if (xml.isEndElement() && xml.name() == QLatin1String("si"))
                m_compartilhadas << atual;
        }
    }

    // Fonts are numbered by their order inside <fonts>, and cellXfs entries by their order,
    // matching fontId and the cell's s attribute. The emFontes/emXfs flags keep out <font>, <b>
    // and <xf> elements found in other sections. <numFmts> comes before <cellXfs> in the schema
    // order, so codigos is complete when each xf is read.
    void LerEstilos()
    {
        QXmlStreamReader xml(Extrair(QStringLiteral("xl/styles.xml")));
        bool emFontes = false, emXfs = false;
        int xf = 0;
        // Built-in formats a writer may refer to by number; custom ones come in <numFmt>.
        QMap<int, QString> codigos{{1, QStringLiteral("0")}, {2, QStringLiteral("0.00")}, {3, QStringLiteral("#,##0")},
                                   {4, QStringLiteral("#,##0.00")}, {14, QStringLiteral("mm-dd-yy")}};
        while (!xml.atEnd()) {
            xml.readNext();
            const auto nome = xml.name();
            if (xml.isStartElement()) {
                if (nome == QLatin1String("fonts"))
                    emFontes = true;
                else if (nome == QLatin1String("cellXfs"))
                    emXfs = true;
                else if (emFontes && nome == QLatin1String("font"))
                    m_fontes.append({false, 0});
                else if (emFontes && nome == QLatin1String("b"))
                    m_fontes.last().first = true;
                else if (emFontes && nome == QLatin1String("sz"))
                    m_fontes.last().second = xml.attributes().value(QLatin1String("val")).toDouble();
                else if (nome == QLatin1String("numFmt"))
                    codigos.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                                   xml.attributes().value(QLatin1String("formatCode")).toString());
                else if (emXfs && nome == QLatin1String("xf")) {
                    // A numFmtId that is neither built into codigos nor declared, such as 0, maps
                    // to an empty code, meaning general.
                    m_formatoDoEstilo.insert(xf, codigos.value(xml.attributes().value(QLatin1String("numFmtId")).toInt()));
                    m_fonteDoEstilo.insert(xf++, xml.attributes().value(QLatin1String("fontId")).toInt());
                }
            } else if (xml.isEndElement()) {
                if (nome == QLatin1String("fonts"))
                    emFontes = false;
                else if (nome == QLatin1String("cellXfs"))
                    emXfs = false;
            }
        }
    }

    QString m_arquivo;
    QStringList m_planilhas;
    QStringList m_compartilhadas;
    // Indexed by fontId: the pair holds the bold flag and the size in points.
    QList<QPair<bool, double>> m_fontes;
    // Keyed by the cellXfs position, which is a cell's s attribute.
    QMap<int, int> m_fonteDoEstilo;
    QMap<int, QString> m_formatoDoEstilo;
};

}  // namespace tavu::teste

/*
 * Lays out the printed declaration as a report tree built once, in which every printed value is a
 * callback that reads TEstadoRelTAVU at print time. MontarRelTAVU creates an A4 portrait report
 * and has Montador add the header and then each part in page order. Parts read the company's
 * pre-formatted values through E(), query rows through Q() over queries that UmaPorLinha walks,
 * and long texts through UmaPorPedaco. Visibility callbacks hide the remarks, the secondary
 * activities and the accountant section according to the state. TextoImpresso and TextoCampo turn
 * stored values into printed text.
 */
#include "declaration/uRelTAVULayout.h"

#include <QLocale>
#include <cmath>
#include <QRegularExpression>
#include <QSet>
#include <QPainter>
#include <QPainterPath>

namespace tavu {

namespace {

using report::Banda;
using report::Contexto;
using report::SubRelatorio;
using report::TextoDinamico;

// Page: A4 portrait, margins top 6.35, bottom 6.35, left 12.7, right 6.35 mm.
const QMarginsF kMargens(12.7, 6.35, 6.35, 6.35);
// Usable width in mm: 210 − 12.7 − 6.35 = 190.95. Every right-hand x below is counted back from
// it.
constexpr qreal kLargura = 210.0 - 12.7 - 6.35;

// Label over value: bold 10 pt label, 9 pt value, 9.2 mm a row.
constexpr qreal kAlturaRotulo = 4.2;
constexpr qreal kAlturaValor = 4.4;
// Label plus value, 4.2 + 4.4 = 8.6 mm, leaves 0.6 mm between field rows.
constexpr qreal kLinhaCampo = 9.2;
// The bar sits at the foot of the 7.0 mm title band, starting at 7.0 − 5.6 = 1.4 mm.
constexpr qreal kAlturaBarra = 5.6;
constexpr qreal kBandaTitulo = 7.0;  // the silver bar with a little air above it

const QColor kPrata(0xc0, 0xc0, 0xc0);

// Arial metrics (Liberation Sans) as the paper form was designed with; Liberation Mono for the
// fixed-pitch activity section, where a 100-character line fills the page width at 9 points.
QFont Fonte(qreal pontos, bool negrito = false, bool fixa = false)
{
    // Only family names are given; the style hint lets the font system pick a sans-serif or
    // monospace substitute when these are not installed.
    QFont f(fixa ? QStringLiteral("Liberation Mono") : QStringLiteral("Liberation Sans"));
    f.setStyleHint(fixa ? QFont::TypeWriter : QFont::SansSerif);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

QFont Sublinhada(QFont f)
{
    f.setUnderline(true);
    return f;
}

// Wraps a constant so it can go wherever a per-print text callback is expected.
TextoDinamico Fixo(const QString &texto)
{
    return [texto](const Contexto &) { return texto; };
}

// The layout's helpers over one estado.
class Montador
{
public:
    // Every callback made here keeps the state's address, so the state must outlive the report.
    explicit Montador(TEstadoRelTAVU &e) : m_e(e) {}

    // Reads the prepared company map at print time, so each print shows its own row even though
    // the layout is built once.
    TextoDinamico E(const QByteArray &coluna) const
    {
        const QString c = QString::fromLatin1(coluna);
        const TEstadoRelTAVU *e = &m_e;
        return [e, c](const Contexto &) { return e->Empresa(c); };
    }
    // Captures the data set by reference and reads its current row, so the value follows whatever
    // row the sub-report's IrPara moved to.
    TextoDinamico Q(const db::TDataSet &ds, const char *coluna) const
    {
        const QString c = QLatin1String(coluna);
        return [&ds, c](const Contexto &) { return TextoCampo(ds, c); };
    }

    // A label over its value. A value longer than its cell wraps inside it and the row grows (the
    // rows below move down): the form shows all that was declared.
    static void Campo(Banda &b, qreal x, qreal y, qreal w, const QString &rotulo, TextoDinamico valor, bool fixa = false)
    {
        b.Texto(QRectF(x, y, w, kAlturaRotulo), rotulo, Fonte(10, true, fixa));
        b.Memo(QRectF(x, y + kAlturaRotulo, w, kAlturaValor), std::move(valor), Fonte(9, false, fixa),
               Qt::AlignLeft | Qt::AlignVCenter);
    }

    // Rows of a sub-report over the pieces of a text (paragraphs, or slices of a paragraph too long
    // for one page): each piece is a band, so a long text continues on the next page.
    static void UmaPorPedaco(SubRelatorio &s, std::function<QStringList()> pedacos,
                             const std::shared_ptr<QString> &atual)
    {
        // Linhas recomputes the pieces at each run and caches them, so that IrPara(linha) can copy
        // the chosen piece into `atual`, which the detail band prints. An index out of range gives
        // an empty string through value().
        auto lista = std::make_shared<QStringList>();
        s.Linhas = [lista, pedacos] {
            *lista = pedacos();
            return int(lista->size());
        };
        s.IrPara = [lista, atual](int linha) { *atual = lista->value(linha); };
    }

    static void BarraTitulo(Banda &b, TextoDinamico texto)
    {
        const qreal y = kBandaTitulo - kAlturaBarra;
        b.Retangulo(QRectF(0, y, kLargura, kAlturaBarra), Qt::NoPen, kPrata);
        b.Texto(QRectF(1.5, y, kLargura - 3, kAlturaBarra), std::move(texto), Fonte(13, true));
    }

    // A numbered section of the form: its part of the report under the silver title bar.
    static SubRelatorio &Secao(report::Relatorio &r, const QString &nome, TextoDinamico titulo)
    {
        SubRelatorio &s = r.NovaParte(nome);
        BarraTitulo(s.Titulo(kBandaTitulo), std::move(titulo));
        return s;
    }

    // The detail of `s` repeats once per row of `q` (none while it is closed).
    static void UmaPorLinha(SubRelatorio &s, db::TSQLQuery *q)
    {
        // SetRecNo counts rows from 1, the sub-report from 0.
        s.Linhas = [q] { return q->Active() ? q->RecordCount() : 0; };
        s.IrPara = [q](int linha) { q->SetRecNo(linha + 1); };
    }

    // Street on its own line, number and district on the next: how every address block begins.
    // Leaves y on the number's line, where a block may add more fields.
    static void RuaNumeroBairro(Banda &b, qreal &y, TextoDinamico rua, TextoDinamico numero, TextoDinamico bairro)
    {
        // Number (30 mm) and district (100 mm) share the second line, which leaves x from 134 free
        // for the caller's extra field.
        Campo(b, 0, y, kLargura, QStringLiteral("Logradouro"), std::move(rua));
        y += kLinhaCampo;
        Campo(b, 0, y, 30, QStringLiteral("Número"), std::move(numero));
        Campo(b, 32, y, 100, QStringLiteral("Bairro"), std::move(bairro));
    }

    // The company's complement and CEP, then city and state (columns ending in `sufixo`), from the
    // line after y; leaves y on the state's line.
    void ComplementoCidade(Banda &b, qreal &y, const char *sufixo) const
    {
        // Suffix "" reads the activity address columns and "_CORRESP" the mailing ones, e.g.
        // NR_CEP_CORRESP.
        const auto coluna = [sufixo](const char *nome) { return QByteArray(nome) + sufixo; };
        y += kLinhaCampo;
        Campo(b, 0, y, 130, QStringLiteral("Complemento"), E(coluna("DS_COMPLEMENTO")));
        Campo(b, 134, y, kLargura - 134, QStringLiteral("CEP"), E(coluna("NR_CEP")));
        y += kLinhaCampo;
        Campo(b, 0, y, 130, QStringLiteral("Município"), E(coluna("NM_CIDADE")));
        Campo(b, 134, y, 20, QStringLiteral("UF"), E(coluna("UF_CIDADE")));
    }

    // A 0.3 mm rule across the full usable width.
    static void Regua(Banda &b, qreal y) { b.Linha(QPointF(0, y), QPointF(kLargura, y), QPen(Qt::black, 0.3)); }

    void Cabecalho(report::Relatorio &r);
    void Identificacao(report::Relatorio &r);
    void Observacao(report::Relatorio &r);
    void Atividade(report::Relatorio &r);
    void Atuacao(report::Relatorio &r);
    void Logradouro(report::Relatorio &r);
    void Correspondencia(report::Relatorio &r);
    void Contador(report::Relatorio &r);
    void Proprietario(report::Relatorio &r);
    void Declaracao(report::Relatorio &r);
    void Documentos(report::Relatorio &r);
    void Parecer(report::Relatorio &r);

private:
    TEstadoRelTAVU &m_e;
};

// The emblem drawn when the installation gives no image: a shield under a mural crown, the
// municipal arms' usual shape, in greys so it prints well in black and white.
void DesenharBrasao(QPainter &p, const QRectF &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The emblem is drawn on a 26 x 23 grid. The smaller ratio keeps it undistorted, and the
    // translation centres it horizontally at the top of r.
    const qreal u = std::min(r.width() / 26.0, r.height() / 23.0);  // one unit ~ 1 mm
    p.translate(r.center().x() - 13 * u, r.top());
    p.scale(u, u);
    const QPen contorno(QColor(0x33, 0x33, 0x33), 0.45);

    // Mural crown: a wall with five turrets.
    QPainterPath coroa;
    coroa.addRect(QRectF(6.5, 2.6, 13.0, 2.4));
    for (int i = 0; i < 5; ++i)
        coroa.addRect(QRectF(6.5 + i * 2.75, 0.6, 1.9, 2.2));
    p.setPen(contorno);
    p.setBrush(QColor(0x9a, 0x9a, 0x9a));
    // simplified() merges the overlapping rectangles, so no inner outline is stroked where a
    // turret meets the wall.
    p.drawPath(coroa.simplified());

    // Shield.
    QPainterPath escudo;
    escudo.moveTo(4.5, 5.8);
    escudo.lineTo(21.5, 5.8);
    escudo.lineTo(21.5, 14.0);
    escudo.cubicTo(21.5, 18.8, 17.0, 21.2, 13.0, 22.6);
    escudo.cubicTo(9.0, 21.2, 4.5, 18.8, 4.5, 14.0);
    escudo.closeSubpath();
    p.setBrush(QColor(0xee, 0xee, 0xee));
    p.drawPath(escudo);

    // A band across the shield and a star above it.
    p.save();
    // Clipped to the shield so the band follows its curved sides.
    p.setClipPath(escudo);
    p.setBrush(QColor(0x70, 0x70, 0x70));
    p.drawRect(QRectF(4.5, 13.2, 17.0, 3.0));
    p.restore();
    QPainterPath estrela;
    const QPointF centro(13.0, 9.6);
    // Ten points alternate between outer radius 3.0 and inner radius 1.25, 36° apart and starting
    // straight up, which gives a five-pointed star.
    for (int i = 0; i < 10; ++i) {
        const qreal raio = (i % 2 == 0) ? 3.0 : 1.25;
        const qreal ang = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(centro.x() + raio * std::cos(ang), centro.y() + raio * std::sin(ang));
        i == 0 ? estrela.moveTo(pt) : estrela.lineTo(pt);
    }
    estrela.closeSubpath();
    p.setBrush(QColor(0x44, 0x44, 0x44));
    p.setPen(Qt::NoPen);
    p.drawPath(estrela);
    p.restore();
}

void Montador::Cabecalho(report::Relatorio &r)
{
    // Emblem at the left, four centred lines between x 30.5 and 144.8, the protocol box at the
    // right, and the event bar at the bottom (31.8 + 5.5 = 37.3, the band's full height).
    Banda &b = r.NovoCabecalho(37.3);
    TEstadoRelTAVU *e = &m_e;
    b.Livre([e](QPainter &p, const QRectF &area, const report::Escala &esc, const Contexto &) {
        // The emblem's place, 25.9 x 23.0 mm, converted to device units through the report's
        // scale.
        const QRectF alvo(area.left(), area.top(), esc.Dispositivo(25.9), esc.Dispositivo(23.0));
        if (e->brasao.isNull()) {
            DesenharBrasao(p, alvo);
            return;
        }
        // The image keeps its proportions inside the emblem's place.
        QSizeF tamanho = e->brasao.size();
        // A 2:1 image gets the full width and half that width as height, centred horizontally and
        // aligned to the top.
        tamanho.scale(alvo.size(), Qt::KeepAspectRatio);
        const QRectF r(alvo.left() + (alvo.width() - tamanho.width()) / 2, alvo.top(), tamanho.width(),
                       tamanho.height());
        p.drawImage(r, e->brasao);
    });
    const int centro = Qt::AlignHCenter | Qt::AlignVCenter;
    b.Texto(QRectF(30.5, 0.3, 114.3, 6.0), [e](const Contexto &) { return e->textos.municipio; }, Fonte(14, true), centro);
    b.Texto(QRectF(30.5, 6.3, 114.3, 6.0), QStringLiteral("Secretaria Municipal de Receita"), Fonte(14, true), centro);
    b.Texto(QRectF(30.5, 12.3, 114.3, 6.0), QStringLiteral("Núcleo de Cadastro Ecônomico"), Fonte(14, true), centro);
    b.Texto(QRectF(30.5, 19.6, 114.3, 6.0), [e](const Contexto &) { return e->titulo; }, Fonte(13, true), centro);

    // The municipality's stamp goes into the dashed box.
    const qreal xProtocolo = kLargura - 35.7;
    QPen tracejada(Qt::black, 0.3, Qt::DashLine);
    b.Retangulo(QRectF(xProtocolo, 0.3, 35.7, 18.0), tracejada);
    b.Texto(QRectF(xProtocolo, 1.0, 35.7, 4.0), QStringLiteral("PROTOCOLO "), Fonte(8, true),
            Qt::AlignHCenter | Qt::AlignTop);
    // The box is 10 mm wider than the protocol box and extends to its left, so a long "Página X de
    // Y" still fits right-aligned.
    b.Texto(QRectF(xProtocolo - 10, 21.0, 45.7, 5.0),
            [](const Contexto &c) { return QStringLiteral("Página %1 de %2").arg(c.pagina).arg(c.totalPaginas); },
            Fonte(9), Qt::AlignRight | Qt::AlignVCenter);

    b.Retangulo(QRectF(0, 31.8, kLargura, 5.5), Qt::NoPen, kPrata);
    b.Texto(QRectF(1.5, 31.8, kLargura - 3, 5.5), [e](const Contexto &) { return QStringLiteral("EVENTO: ") + e->Empresa(QStringLiteral("DS_ALTERACAO")); },
            Fonte(13, true));
}

void Montador::Identificacao(report::Relatorio &r)
{
    // Five field rows with 1.2 mm above and 0.8 mm below: 1.2 + 46.0 + 0.8 = 48.0 mm.
    Banda &b = r.NovaParte(QStringLiteral("identificacao")).Detalhe(1.2 + 5 * kLinhaCampo + 0.8);
    qreal y = 1.2;
    Campo(b, 0, y, 44, QStringLiteral("Inscrição Municipal: "), E("NR_INSCRICAO_MUNICIPAL"));
    // CNPJ_CPF is the display form; TextoImpresso prints it empty when the stored number is empty.
    Campo(b, 46, y, 50, QStringLiteral("CNPJ/CPF:"), E("CNPJ_CPF"));
    Campo(b, 98, y, 38, QStringLiteral("Data Abertura:"), E("DT_ABERTURA"));
    Campo(b, 138, y, kLargura - 138, QStringLiteral("Inscrição Estadual / RG"), E("NR_INSCRICAO_ESTADUAL"));
    y += kLinhaCampo;
    Campo(b, 0, y, 96, QStringLiteral("Registro Junta Comercial / Cartório"), E("DS_REGISTRO_JUNTA"));
    Campo(b, 98, y, 38, QStringLiteral("Data Registro"), E("DT_REGISTRO_JUNTA"));
    y += kLinhaCampo;
    Campo(b, 0, y, kLargura, QStringLiteral("Nome / Razão Social"), E("NM_RAZAO_SOCIAL"));
    y += kLinhaCampo;
    Campo(b, 0, y, kLargura, QStringLiteral("Nome Fantasia"), E("NM_FANTASIA"));
    y += kLinhaCampo;
    Campo(b, 0, y, kLargura, QStringLiteral("e-Mail"), E("DS_EMAIL"));
}

// A text cut into pieces of at most `maximo` characters, at line breaks first, then at the last
// blank before the limit (a word longer than that is cut where it must).
QStringList Pedacos(const QString &texto, int maximo)
{
    // With maximo 10, "aaa bbb ccc dd" is cut at the blank at index 7, giving "aaa bbb" and then
    // "ccc dd".
    QStringList r;
    for (QString linha : texto.split(QLatin1Char('\n'))) {
        // CR LF line ends leave a "\r" before each "\n"; it is dropped so it is not printed.
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        while (linha.size() > maximo) {
            qsizetype corte = linha.lastIndexOf(QLatin1Char(' '), maximo);
            // With no blank inside the limit, or only one at position 0, a hard cut at maximo
            // keeps the loop moving; cutting at 0 would never shorten the line.
            if (corte <= 0)
                corte = maximo;
            r << linha.left(corte);
            // trimmed() drops the blank the cut stopped at, so a piece never starts with a space.
            linha = linha.mid(corte).trimmed();
        }
        // An empty line stays as an empty piece, so paragraph breaks survive as blank bands.
        r << linha;
    }
    return r;
}

void Montador::Observacao(report::Relatorio &r)
{
    SubRelatorio &s = r.NovaParte(QStringLiteral("subObservacao"));
    TEstadoRelTAVU *e = &m_e;
    // Hidden when the remarks are empty or only whitespace.
    s.Visivel = [e] { return !e->Empresa(QStringLiteral("DS_OBSERVACAO_CONTADOR")).trimmed().isEmpty(); };
    s.Titulo(0.8 + kAlturaRotulo).Texto(QRectF(0, 0.8, kLargura, kAlturaRotulo), QStringLiteral("Observações:"),
                                         Fonte(10, true));
    // One band per line of the remarks: long remarks go on over the next pages.
    auto atual = std::make_shared<QString>();
    // Cut at 1000 characters so that no single band outgrows a page.
    UmaPorPedaco(s, [e] { return Pedacos(e->Empresa(QStringLiteral("DS_OBSERVACAO_CONTADOR")), 1000); }, atual);
    constexpr qreal kLinha = 3.9;
    // 3.9 mm fits one line at 9 pt; a longer piece wraps and the band grows.
    s.Detalhe(kLinha).Memo(QRectF(0, 0, kLargura, kLinha), [atual](const Contexto &) { return *atual; }, Fonte(9),
                           Qt::AlignLeft | Qt::AlignTop);
    s.Resumo(1.6);
}

void Montador::Atividade(report::Relatorio &r)
{
    TEstadoRelTAVU *e = &m_e;
    SubRelatorio &s = Secao(r, QStringLiteral("subAtividade"), Fixo(QStringLiteral("1 - ATIVIDADE ECONÔMICA ")));
    Banda &b = s.Detalhe(24.6);
    b.Texto(QRectF(0, 1.0, kLargura, kAlturaRotulo),
            [e](const Contexto &) {
                return QStringLiteral("OPERAÇÃO LOCAL: ") + e->Empresa(QStringLiteral("OPERACAO_LOCAL_SIM"))
                     + QStringLiteral(" SIM ") + e->Empresa(QStringLiteral("OPERACAO_LOCAL_NAO")) + QStringLiteral(" NÃO");
            },
            Fonte(10, true, true));
    // fixa = true: the whole activity section uses the fixed-pitch font, in which 100 characters
    // fill the width.
    Campo(b, 0, 6.0, kLargura, QStringLiteral("Ramo de Atividade"), E("DS_ATIVIDADE_ECONOMICA"), true);
    b.Texto(QRectF(0, 15.4, 40, kAlturaRotulo), QStringLiteral("Código CNAE"), Fonte(10, true, true));
    b.Texto(QRectF(42, 15.4, kLargura - 42, kAlturaRotulo), QStringLiteral("Atividade Principal"), Fonte(10, true, true));
    b.Memo(QRectF(0, 15.4 + kAlturaRotulo, kLargura, kAlturaValor), [e](const Contexto &) { return e->atividadePrincipal; },
           Fonte(9, false, true));

    // Secondary activities: every activity that is not the main one, in entry order.
    SubRelatorio &sec = r.NovaParte(QStringLiteral("subAtividadeSecundaria"));
    // Decided by Preparar from the activity row count.
    sec.Visivel = [e] { return e->mostrarSecundarias; };
    Banda &t = sec.Titulo(1.0 + kAlturaRotulo + 0.4);
    t.Texto(QRectF(0, 1.0, 40, kAlturaRotulo), QStringLiteral("Código CNAE"), Fonte(10, true, true));
    t.Texto(QRectF(42, 1.0, kLargura - 42, kAlturaRotulo), QStringLiteral("Atividade(s) Secundária(s)"),
            Fonte(10, true, true));
    // Points into the state, so the detail walks the activity rows that Preparar reopened.
    db::TSQLQuery *q = &e->qrAtividade;
    UmaPorLinha(sec, q);
    Banda &d = sec.Detalhe(4.6);
    // The main activity is already printed above, so its row is hidden here.
    d.Visivel = [q](const Contexto &) { return TextoCampo(*q, QStringLiteral("IN_PRINCIPAL")) != QLatin1String("S"); };
    // A description longer than one line of 100 characters gets a row of two lines.
    const auto longa = [q] { return TextoCampo(*q, QStringLiteral("CNAE")).size() > 100; };
    // Two text items share the band: 4.6 mm for one line and 7.6 mm for two. Only the one matching
    // the length is drawn, so a 120-character CNAE uses the 7.6 mm row.
    d.AlturaDinamica = [longa](const Contexto &) { return longa() ? 7.6 : 4.6; };
    const int alinhamento = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    d.Texto(QRectF(0, 0, kLargura, 4.6), Q(*q, "CNAE"), Fonte(9, false, true), alinhamento);
    // Ultimo() is the item just added; its visibility uses the same length test as the band
    // height, so text and height always agree.
    d.Ultimo().visivel = [longa](const Contexto &) { return !longa(); };
    d.Texto(QRectF(0, 0, kLargura, 7.6), Q(*q, "CNAE"), Fonte(9, false, true), alinhamento);
    d.Ultimo().visivel = [longa](const Contexto &) { return longa(); };
    sec.Resumo(1.0);
}

void Montador::Atuacao(report::Relatorio &r)
{
    SubRelatorio &s = r.NovaParte(QStringLiteral("subAtuacao"));
    s.Titulo(1.5 + kAlturaRotulo + 0.4).Texto(QRectF(0, 1.5, kLargura, kAlturaRotulo), QStringLiteral("Atuações:"),
                                               Fonte(10, true));
    db::TSQLQuery *q = &m_e.qrAtuacao;
    UmaPorLinha(s, q);
    s.Detalhe(kAlturaValor).Texto(QRectF(3, 0, kLargura - 3, kAlturaValor), Q(*q, "DS_ATUACAO"), Fonte(9));

    // The opening hours go in the summary, printed once after the last activity-area row.
    Banda &h = s.Resumo(17.4);
    h.Texto(QRectF(0, 1.5, kLargura, kAlturaRotulo), QStringLiteral("Horário de Funcionamento"), Fonte(10, true));
    // Labels are 30 mm wide and values 12 mm, all on the line at height y.
    const auto linha = [&](qreal y, std::initializer_list<std::pair<qreal, QString>> rotulos,
                           std::initializer_list<std::pair<qreal, const char *>> valores) {
        for (const auto &[x, texto] : rotulos)
            h.Texto(QRectF(x, y, 30, kAlturaValor), texto, Fonte(9, true));
        for (const auto &[x, coluna] : valores)
            h.Texto(QRectF(x, y, 12, kAlturaValor), E(coluna), Fonte(9));
    };
    linha(6.3,
          {{0, QStringLiteral("Segunda à Sexta")}, {43, QStringLiteral("às")}, {63, QStringLiteral("e das")},
           {86, QStringLiteral("às")}},
          {{30, "HR_FUNC_SEG_SEXTA_MANHA_INI"}, {49, "HR_FUNC_SEG_SEXTA_MANHA_FIM"},
           {73, "HR_FUNC_SEG_SEXTA_TARDE_INI"}, {92, "HR_FUNC_SEG_SEXTA_TARDE_FIM"}});
    linha(11.0,
          {{0, QStringLiteral("Sábado")}, {43, QStringLiteral("às")}, {63, QStringLiteral("Domingo")},
           {90, QStringLiteral("às")}},  // Sunday's opening hour starts further right: "às" steps aside
          {{30, "HR_FUNC_SAB_INI"}, {49, "HR_FUNC_SAB_FIM"}, {78, "HR_FUNC_DOM_INI"}, {96, "HR_FUNC_DOM_FIM"}});
    // The rule under the hours closes the block at 16.8 of the summary's 17.4 mm.
    Regua(h, 16.8);
}

void Montador::Logradouro(report::Relatorio &r)
{
    SubRelatorio &s = Secao(r, QStringLiteral("subLogradouro"), Fixo(QStringLiteral("2 - LOGRADOURO")));
    // 1.0 + 4.2 + 0.6 + 5 × 9.2 = 51.8 mm: the underlined heading and five field lines.
    Banda &b = s.Detalhe(1.0 + kAlturaRotulo + 0.6 + 5 * kLinhaCampo);
    b.Texto(QRectF(0, 1.0, kLargura, kAlturaRotulo), QStringLiteral("LOCALIZAÇÃO DAS ATIVIDADES  "),
            Sublinhada(Fonte(10, true)));
    qreal y = 1.0 + kAlturaRotulo + 0.6;
    RuaNumeroBairro(b, y, E("DS_LOGRADOURO"), E("NR_LOGRADOURO"), E("NM_BAIRRO"));
    // The area goes on the number's line at x 134, in the room RuaNumeroBairro leaves.
    Campo(b, 134, y, kLargura - 134, QStringLiteral("Área (m²)"), E("DS_AREA"));
    // Empty suffix: the activity address columns.
    ComplementoCidade(b, y, "");
    y += kLinhaCampo;
    Campo(b, 0, y, 40, QStringLiteral("Inscrição"), E("NR_INSCRICAO"));
    Campo(b, 42, y, 26, QStringLiteral("Quadra"), E("NR_QUADRA"));
    Campo(b, 70, y, 26, QStringLiteral("Lote"), E("NR_LOTE"));
    Campo(b, 98, y, 45, QStringLiteral("Telefone"), E("NR_TELEFONE"));
    Campo(b, 145, y, kLargura - 145, QStringLiteral("FAX"), E("NR_FAX"));
}

void Montador::Correspondencia(report::Relatorio &r)
{
    // Four field lines (street, number and district, complement and CEP, city and state) plus 1.6
    // mm for the closing rule.
    Banda &b = r.NovaParte(QStringLiteral("subLogradouro2")).Detalhe(1.0 + kAlturaRotulo + 0.6 + 4 * kLinhaCampo + 1.6);
    b.Texto(QRectF(0, 1.0, kLargura, kAlturaRotulo), QStringLiteral("ENDEREÇO DE CORRESPONDÊNCIA"),
            Sublinhada(Fonte(10, true)));
    qreal y = 1.0 + kAlturaRotulo + 0.6;
    RuaNumeroBairro(b, y, E("DS_LOGRADOURO_CORRESP"), E("NR_LOGRADOURO_CORRESP"), E("NM_BAIRRO_CORRESP"));
    ComplementoCidade(b, y, "_CORRESP");
    y += kLinhaCampo;
    Regua(b, y + 0.8);
}

void Montador::Contador(report::Relatorio &r)
{
    TEstadoRelTAVU *e = &m_e;
    SubRelatorio &s = Secao(r, QStringLiteral("subContador"), Fixo(QStringLiteral("3 - CONTABILIDADE ")));
    // Hidden when NM_CONTADOR is blank, which is also when Preparar numbers the following sections
    // from 3 instead of 4.
    s.Visivel = [e] { return e->temContador; };
    s.manterJunto = true;
    // 1.0 + 6 × 9.2 + 1.6 = 57.8 mm: six field lines and the closing rule.
    Banda &b = s.Detalhe(1.0 + 6 * kLinhaCampo + 1.6);
    qreal y = 1.0;
    Campo(b, 0, y, 40, QStringLiteral("CRC"), E("NR_CRC_CONTADOR"));
    Campo(b, 42, y, kLargura - 42, QStringLiteral("Contador"), E("NM_CONTADOR"));
    y += kLinhaCampo;
    // Here the complement is not on the number's line; it gets a full-width line of its own below.
    RuaNumeroBairro(b, y, E("DS_LOGRADOURO_CONTADOR"), E("NR_LOGRADOURO_CONTADOR"), E("NM_BAIRRO_CONTADOR"));
    y += kLinhaCampo;
    Campo(b, 0, y, kLargura, QStringLiteral("Complemento"), E("DS_COMPLEMENTO_CONTADOR"));
    y += kLinhaCampo;
    Campo(b, 0, y, 28, QStringLiteral("CEP"), E("NR_CEP_CONTADOR"));
    Campo(b, 30, y, 34, QStringLiteral("Telefone"), E("NR_FONE_CONTADOR"));
    Campo(b, 66, y, 34, QStringLiteral("FAX"), E("NR_FAX_CONTADOR"));
    Campo(b, 102, y, 70, QStringLiteral("Município"), E("NM_CIDADE_CONTADOR"));
    Campo(b, 174, y, kLargura - 174, QStringLiteral("UF"), E("UF_CIDADE_CONTADOR"));
    y += kLinhaCampo;
    Campo(b, 0, y, kLargura, QStringLiteral("e-Mail"), E("DS_EMAIL_CONTADOR"));
    y += kLinhaCampo;
    Regua(b, y + 0.8);
}

void Montador::Proprietario(report::Relatorio &r)
{
    TEstadoRelTAVU *e = &m_e;
    SubRelatorio &s =
        Secao(r, QStringLiteral("subProprietario"), [e](const Contexto &) { return e->tituloProprietario; });
    db::TSQLQuery *q = &e->qrProprietario;
    // One owner block per row of qrProprietario, in ID_PROPRIETARIO order.
    UmaPorLinha(s, q);
    // Eight field lines (name, mother, birth and marital status and CPF, street, number and
    // district, complement, city line, e-mail): 1.0 + 73.6 + 1.6 = 76.2 mm.
    Banda &b = s.Detalhe(1.0 + 8 * kLinhaCampo + 1.6);
    qreal y = 1.0;
    Campo(b, 0, y, kLargura, QStringLiteral("Nome / Razão Social"), Q(*q, "NM_PROPRIETARIO"));
    y += kLinhaCampo;
    Campo(b, 0, y, kLargura, QStringLiteral("Nome da Mãe"), Q(*q, "NM_MAE_PROP"));
    y += kLinhaCampo;
    Campo(b, 0, y, 40, QStringLiteral("Data Nascimento"), Q(*q, "DT_NASCIMENTO_PROP"));
    Campo(b, 42, y, 60, QStringLiteral("Estado Civil"), Q(*q, "DS_ESTADO_CIVIL_PROP"));
    Campo(b, 104, y, kLargura - 104, QStringLiteral("CPF / CNPJ"), Q(*q, "CNPJ_CPF_PROP"));
    y += kLinhaCampo;
    RuaNumeroBairro(b, y, Q(*q, "DS_LOGRADOURO_PROP"), Q(*q, "NR_LOGRADOURO_PROP"), Q(*q, "NM_BAIRRO_PROP"));
    y += kLinhaCampo;
    Campo(b, 0, y, kLargura, QStringLiteral("Complemento"), Q(*q, "DS_COMPLEMENTO_PROP"));
    y += kLinhaCampo;
    Campo(b, 0, y, 80, QStringLiteral("Município"), Q(*q, "NM_CIDADE_PROP"));
    Campo(b, 82, y, 14, QStringLiteral("UF"), Q(*q, "UF_CIDADE_PROP"));
    Campo(b, 98, y, 40, QStringLiteral("CEP"), Q(*q, "NR_CEP_PROP"));
    Campo(b, 140, y, kLargura - 140, QStringLiteral("Telefone"), Q(*q, "NR_TELEFONE_PROP"));
    y += kLinhaCampo;
    Campo(b, 0, y, kLargura, QStringLiteral("Email"), Q(*q, "DS_EMAIL_PROPRIETARIO"));
    y += kLinhaCampo;
    Regua(b, y + 0.8);
}

void Montador::Declaracao(report::Relatorio &r)
{
    TEstadoRelTAVU *e = &m_e;
    SubRelatorio &s = Secao(r, QStringLiteral("subDeclaracao"), [e](const Contexto &) { return e->tituloDeclaracao; });
    s.manterJunto = true;
    // The paragraph is one band as a rule; a law text long enough to fill pages is sliced so that
    // it goes on over the next page and the signatures still follow it.
    auto atual = std::make_shared<QString>();
    UmaPorPedaco(s,
                 [e] {
                     // The municipality's law reference is joined into one line, since each of its
                     // line breaks would otherwise start a separate piece.
                     return Pedacos(QStringLiteral(
                                        "Declaro serem verdadeiras as informações prestadas, e autênticos os documentos "
                                        "apresentados, conforme Lei Federal nº 4.729 de 14/06/1965. Estou ciente que devo "
                                        "comunicar qualquer alteração deste cadastro, paralisação ou encerramento das "
                                        "atividades num prazo de 30 (trinta) dias de sua ocorrência, sob pena de "
                                        "cominação de multa isolada prevista no Código Tributário Municipal (")
                                        + QString(e->textos.lei).replace(QLatin1Char('\n'), QLatin1Char(' '))
                                        + QStringLiteral(")."),
                                    3000);
                 },
                 atual);
    // A 6.0 mm starting height for the paragraph at 1.5 mm; the Memo grows with the piece.
    Banda &p = s.Detalhe(6.0);
    p.Memo(QRectF(0, 1.5, kLargura, 4.5), [atual](const Contexto &) { return *atual; }, Fonte(10), Qt::AlignJustify);
    // The signatures are the summary, so they print once after the last paragraph piece: place and
    // date, two signature lines, two CPF/CNPJ lines and the closing notice, 57.5 mm in all.
    Banda &b = s.Resumo(64.0 - 6.5);
    b.Texto(QRectF(0, 2.0, kLargura, 5.0),
            [e](const Contexto &) {
                // The signature place, then day, month name and year in Brazilian Portuguese,
                // ending with a full stop.
                return e->textos.localAssinatura + QStringLiteral(", ")
                     + QLocale(QLocale::Portuguese, QLocale::Brazil)
                           .toString(e->dataAssinatura, QStringLiteral("d 'de' MMMM 'de' yyyy"))
                     + QLatin1Char('.');
            },
            Fonte(10), Qt::AlignRight | Qt::AlignVCenter);

    // Two signatures side by side, then the two documents' numbers.
    const qreal largura = 85.0;
    // The left signature starts 3 mm from the left edge; the right one ends 3 mm from the right
    // edge, at x 190.95 − 88 = 102.95.
    const qreal xs[2] = {3.0, kLargura - 3.0 - largura};
    const QString legendas[2] = {QStringLiteral("Contador"), QStringLiteral("Empresário/Sócio/Preposto")};
    const QPen traco(Qt::black, 0.3);
    for (int i = 0; i < 2; ++i) {
        b.Linha(QPointF(xs[i], 21.5), QPointF(xs[i] + largura, 21.5), traco);
        b.Texto(QRectF(xs[i], 21.9, largura, 4.4), legendas[i], Fonte(10, true), Qt::AlignHCenter | Qt::AlignTop);
        b.Texto(QRectF(xs[i], 26.1, largura, 3.8), QStringLiteral("(assinatura com firma reconhecida)"), Fonte(8),
                Qt::AlignHCenter | Qt::AlignTop);
        b.Linha(QPointF(xs[i], 41.5), QPointF(xs[i] + largura, 41.5), traco);
        b.Texto(QRectF(xs[i], 41.9, largura, 4.4), QStringLiteral("CPF / CNPJ"), Fonte(10, true),
                Qt::AlignHCenter | Qt::AlignTop);
    }
    b.Memo(QRectF(0, 49.5, kLargura, 4.5),
           Fixo(QStringLiteral("AS INFORMAÇÕES AQUI PRESTADAS SÓ SERÃO VÁLIDAS APÓS A AUTENTICAÇÃO DOS DOCUMENTOS "
                               "APRESENTADOS NO NÚCLEO DE CADASTRO ECONÔMICO.")),
           Fonte(10, true), Qt::AlignHCenter | Qt::AlignTop);
}

void Montador::Documentos(report::Relatorio &r)
{
    TEstadoRelTAVU *e = &m_e;
    SubRelatorio &s = Secao(r, QStringLiteral("subDocumentos"), [e](const Contexto &) { return e->tituloDocumentos; });
    s.manterJunto = true;
    Banda &b = s.Detalhe(28.0);
    b.Retangulo(QRectF(0, 1.5, kLargura, 10.0), QPen(Qt::black, 0.3));
    b.Texto(QRectF(2, 1.5, kLargura - 4, 10.0),
            QStringLiteral("O CONTADOR DEVERÁ ANEXAR A CERTIDÃO ATUALIZADA DE REGULARIDADE PERANTE O CRC - CONSELHO "
                           "REGIONAL DE CONTABILIDADE."),
            Fonte(10, true), Qt::AlignCenter | Qt::TextWordWrap);

    // Shared by both lists, which end with these two lines.
    const QString comuns = QStringLiteral(
        "* Se o imóvel for alugado: Contrato de Locação com Firma Reconhecida, onde Locatário deve ser o mesmo "
        "constante no cadastro imobiliário do Município\n"
        "* Termo de Cedência, caso o imóvel seja cedido");
    const QString fisica = QStringLiteral(
        "Pessoa Física:\n"
        "* CPF e RG\n"
        "* Carteira do Conselho de Profissional Liberal\n"
        "* Comprovante de Endereço Residencial atualizado\n"
        "* Certidão de Uso e Ocupação do Solo\n"
        "* Documento de Identidade com Foto do: Empresário, Sócio(s), e/ou Diretoria em Exercício\n"
        "* Documento de Identidade com Foto e Comprovante de Endereço Atualizado do Responsável perante o Sistema "
        "NFS-e\n") + comuns;
    const QString juridica = QStringLiteral(
        "Pessoa Jurídica:\n"
        "* Contrato Social e Última Alteração, Ata da Assembléia ou Registro na Junta Comercial ou Cartório\n"
        "* Cartão de Inscrição no CNPJ\n"
        "* Cartão de Inscrição Estadual (se indústria ou comércio)\n"
        "* Declaração de Enquadramento, se o contribuinte for ME ou EPP.\n"
        "* Certidão de Uso e Ocupação do Solo\n") + comuns;
    // Two columns with 5 mm between them: (190.95 − 5) / 2 = 92.975 mm each.
    const qreal coluna = (kLargura - 5.0) / 2;
    b.Memo(QRectF(0, 14.0, coluna, 4.5), Fixo(fisica), Fonte(10, true));
    b.Memo(QRectF(kLargura - coluna, 14.0, coluna, 4.5), Fixo(juridica), Fonte(10, true));
    b.Memo(QRectF(0, 21.0, kLargura, 4.5),
           Fixo(QStringLiteral("PARA CADASTRAMENTO DE CONTRIBUINTE, CUJA(S) ATIVIDADE(S) ECONÔMICA(S) REQUER(EM) "
                               "LICENCIAMENTO AMBIENTAL E/OU LICENCIAMENTO SANITÁRIO, É OBRIGATÓRIA A JUNTADA DOS "
                               "RESPECTIVOS LAUDOS, PARA A LIBERAÇÃO DO ALVARÁ DE LOCALIZAÇÃO E FUNCIONAMENTO.")),
           Fonte(10, true), Qt::AlignJustify);
}

void Montador::Parecer(report::Relatorio &r)
{
    TEstadoRelTAVU *e = &m_e;
    SubRelatorio &s = Secao(r, QStringLiteral("subParecer"), [e](const Contexto &) { return e->tituloParecer; });
    s.manterJunto = true;
    Banda &b = s.Detalhe(57.0);
    const QPen moldura(Qt::black, 0.3);
    // A 117.7 mm left box and a 68.0 mm right box flush with the right margin leave 190.95 − 185.7
    // = 5.25 mm between them.
    const qreal y0 = 1.5, altura = 54.2, esquerda = 117.7, direita = 68.0;
    b.Retangulo(QRectF(0, y0, esquerda, altura), moldura);
    b.Texto(QRectF(3, y0 + 2, esquerda - 6, 10),
            QStringLiteral("APÓS EXAME DOS LAUDOS APRESENTADOS NESTE DEPARTAMENTO OPINAMOS, PELO:"), Fonte(10, true),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    const qreal yq = y0 + 16;
    b.Retangulo(QRectF(8, yq, 5, 5), moldura);
    b.Texto(QRectF(15, yq, 40, 5), QStringLiteral("DEFERIMENTO"), Fonte(10, true));
    b.Retangulo(QRectF(62, yq, 5, 5), moldura);
    b.Texto(QRectF(69, yq, 45, 5), QStringLiteral("INDEFERIMENTO"), Fonte(10, true));
    // The servant fills in date, registration and signature at the foot.
    const qreal yl = y0 + altura - 8.5;
    // x and width of each line: date from 3 to 31, registration from 34 to 64, and signature from
    // 67 to 114.7, 3 mm inside the box.
    const std::pair<qreal, qreal> campos[3] = {{3, 28}, {34, 30}, {67, esquerda - 70}};
    const QString legendas[3] = {QStringLiteral("DATA"), QStringLiteral("MAT. SERVIDOR"),
                                 QStringLiteral("ASSINATURA SERVIDOR")};
    for (int i = 0; i < 3; ++i) {
        b.Linha(QPointF(campos[i].first, yl), QPointF(campos[i].first + campos[i].second, yl), moldura);
        b.Texto(QRectF(campos[i].first, yl + 0.6, campos[i].second, 4), legendas[i], Fonte(8, true),
                Qt::AlignHCenter | Qt::AlignTop);
    }
    const qreal xd = kLargura - direita;
    b.Retangulo(QRectF(xd, y0, direita, altura), moldura);
    b.Texto(QRectF(xd + 1, y0 + 2, direita - 2, 5),
            [e](const Contexto &) { return QStringLiteral("ASSINATURA AUTORIZADA ") + e->textos.sigla; }, Fonte(10, true),
            Qt::AlignHCenter | Qt::AlignTop);
}

}  // namespace

// Doubles print with comma decimals and two places, so 1234.5 becomes "1.234,50". Listed mask
// columns whose text is only blanks and punctuation print empty. Everything else prints as the
// field's own text.
QString TextoImpresso(const QString &coluna, const QVariant &valor, const QString &texto)
{
    if (valor.metaType().id() == QMetaType::Double)
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor.toDouble(), 'f', 2);
    // A display form over an empty stored value leaves only its punctuation ("()", "-", "../-").
    static const QSet<QString> formas = {
        QStringLiteral("CNPJ_CPF"),         QStringLiteral("NR_CEP"),           QStringLiteral("NR_CEP_CORRESP"),
        QStringLiteral("NR_TELEFONE"),      QStringLiteral("NR_FAX"),           QStringLiteral("NR_CEP_CONTADOR"),
        QStringLiteral("NR_FONE_CONTADOR"), QStringLiteral("NR_FAX_CONTADOR"),  QStringLiteral("NR_CEP_PROP"),
        QStringLiteral("NR_TELEFONE_PROP"), QStringLiteral("CNPJ_CPF_PROP")};
    // Column names are compared upper-cased, as Preparar stores them.
    if (formas.contains(coluna.toUpper())) {
        // Matches "(  )    -" or "../-", but not "(00) 0000-0000".
        static const QRegularExpression soPontuacao(QStringLiteral("^[\\s().\\-/]*$"));
        if (soPontuacao.match(texto).hasMatch())
            return QString();
    }
    return texto;
}

QString TextoCampo(const db::TDataSet &ds, const QString &coluna)
{
    // A closed or empty data set, or a missing column, prints as empty text instead of failing.
    if (!ds.Active() || ds.IsEmpty())
        return QString();
    const db::TField *f = ds.FindField(coluna);
    return f ? TextoImpresso(coluna, f->Value(), f->AsString()) : QString();
}

std::unique_ptr<report::Relatorio> MontarRelTAVU(TEstadoRelTAVU &estado)
{
    auto r = std::make_unique<report::Relatorio>();
    // A4 portrait in millimetres with the margins above; every coordinate in this file is in
    // millimetres inside those margins.
    r->pagina = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, kMargens, QPageLayout::Millimeter);
    r->titulo = QStringLiteral("TAVU");
    r->autor = QStringLiteral("TAVU");
    // The order of these calls is the order of the parts on paper, and the fixed titles 1, 2 and 3
    // depend on it.
    Montador m(estado);
    m.Cabecalho(*r);
    m.Identificacao(*r);
    m.Observacao(*r);
    m.Atividade(*r);
    m.Atuacao(*r);
    m.Logradouro(*r);
    m.Correspondencia(*r);
    m.Contador(*r);
    m.Proprietario(*r);
    m.Declaracao(*r);
    m.Documentos(*r);
    m.Parecer(*r);
    return r;
}

}  // namespace tavu

/*
 * Draws the program's toolbar and menu icons, its emblem, its logo and an illustration with
 * QPainter, all from code. Icons go through TMotorDesenho, a QIconEngine that paints a 32x32
 * design the first time a size is asked for. It rounds that size up to one of kLados and the
 * screen scale to 1 or 2, then keeps the result in an inner QIcon. IconeBarra and IconeMenu keep
 * one icon per index in a function-local hash, and DesenharBarra or DesenharMenu choose the
 * picture by that index. Emblema, Logotipo and Ilustracao paint straight into a transparent
 * pixmap, fitting designs made on fixed boxes into the requested size.
 */
#include "foundation/ArteTavu.h"

#include <QFont>
#include <QHash>
#include <QIconEngine>
#include <QSet>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <functional>
#include <iterator>

namespace tavu::arte {

namespace {

using Desenho = std::function<void(QPainter &)>;

// Shared palette for the helpers and pictures below, so that related shapes in different icons get
// the same colours.
const QColor kAzul(0x1d, 0x5f, 0xa8);
const QColor kAzulEscuro(0x12, 0x3d, 0x6e);
const QColor kVerde(0x2e, 0x9d, 0x5b);
const QColor kVermelho(0xd2, 0x3f, 0x31);
const QColor kLaranja(0xe8, 0x8a, 0x1c);
const QColor kContorno(0x4a, 0x5a, 0x6e);

// A transparent pixmap of `tamanho` logical pixels for a screen of scale `escala`.
QPixmap Transparente(const QSize &tamanho, qreal escala)
{
    // The pixmap holds device pixels and the ratio maps them back to logical ones: tamanho 32x32
    // at escala 2 gives a 64x64 buffer that lays out as 32x32.
    QPixmap pm(tamanho * escala);
    pm.setDevicePixelRatio(escala);
    pm.fill(Qt::transparent);
    return pm;
}

// Fits a drawing designed on largura x altura into `tamanho`: proportions kept, centred.
void Enquadrar(QPainter &p, const QSize &tamanho, qreal largura, qreal altura)
{
    // One factor for both axes keeps the proportions; the translate centres the leftover space.
    // Example: 230x150 for a 460x150 design gives s = min(0.5, 1) = 0.5, an x offset of 0 and a y
    // offset of (150 - 75) / 2 = 37.5.
    const qreal s = qMin(tamanho.width() / largura, tamanho.height() / altura);
    p.translate((tamanho.width() - largura * s) / 2, (tamanho.height() - altura * s) / 2);
    p.scale(s, s);
}

// Paints a 32x32 drawing into a square pixmap of `lado` logical pixels.
QPixmap Pintar(int lado, qreal escala, const Desenho &desenho)
{
    // The pixmap starts transparent, so any area the drawing leaves untouched stays see-through.
    QPixmap pm = Transparente(QSize(lado, lado), escala);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Maps the 32x32 design onto the side: lado 48 scales by 1.5 and lado 16 by 0.5. The device
    // pixel ratio set in Transparente adds the screen scale on top of this.
    p.scale(lado / 32.0, lado / 32.0);
    desenho(p);
    return pm;
}

// The sides an icon is drawn at; a request for another size gets the nearest one drawn and scaled,
// as a list of pixmaps would give it.
constexpr int kLados[] = {16, 20, 24, 32, 48, 64};

// An icon drawn at a size only when that size is first asked for (a toolbar shows one size of its
// ten images): the start-up draws nothing it does not show. Each side and screen scale is drawn
// once and kept.
class TMotorDesenho : public QIconEngine
{
public:
    // The drawing function is kept and called again for each new side and scale; nothing is
    // painted here.
    explicit TMotorDesenho(Desenho desenho) : m_desenho(std::move(desenho)) {}

    // The plain request is treated as a scale-1 screen.
    QPixmap pixmap(const QSize &tamanho, QIcon::Mode modo, QIcon::State estado) override
    {
        return scaledPixmap(tamanho, modo, estado, 1.0);
    }
    // First makes sure a pixmap for the rounded-up side and scale exists, then lets the inner
    // QIcon pick and scale the best of the pixmaps drawn so far.
    QPixmap scaledPixmap(const QSize &tamanho, QIcon::Mode modo, QIcon::State estado, qreal escala) override
    {
        Garantir(tamanho, escala);
        return m_pintados.pixmap(tamanho, escala, modo, estado);
    }
    // Painting into a rectangle follows the same path as a pixmap request: draw on demand, then
    // let the inner QIcon paint centred in r.
    void paint(QPainter *p, const QRect &r, QIcon::Mode modo, QIcon::State estado) override
    {
        // A painter without a device is treated as scale 1.
        const qreal escala = p->device() ? p->device()->devicePixelRatio() : 1.0;
        Garantir(r.size(), escala);
        m_pintados.paint(p, r, Qt::AlignCenter, modo, estado);
    }
    QSize actualSize(const QSize &tamanho, QIcon::Mode, QIcon::State) override
    {
        // The drawing is square: fitted into the request, never larger than its side.
        const int lado = qMin(Lado(tamanho), qMin(tamanho.width(), tamanho.height()));
        // Example: a 40x20 request gives Lado = 48 and a smaller dimension of 20, so 20x20; a
        // 100x100 request gives min(64, 100) = 64x64.
        return QSize(lado, lado);
    }
    // Reports every side the engine can draw, even those not drawn yet, so callers that look at
    // available sizes see the whole list.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> r;
        for (int lado : kLados)
            r << QSize(lado, lado);
        return r;
    }
    // The copy takes the drawing function together with the pixmaps and keys already made, so it
    // does not repaint what is already there.
    QIconEngine *clone() const override { return new TMotorDesenho(*this); }
    QString key() const override { return QStringLiteral("tavu-desenho"); }

private:
    // The smallest side that covers the request, else the largest.
    static int Lado(const QSize &tamanho)
    {
        // The larger dimension decides the side, because the drawing is square.
        const int pedido = qMax(tamanho.width(), tamanho.height());
        for (int lado : kLados)
            if (lado >= pedido)
                return lado;
        // Requests above 64 get the 64 drawing, which the inner QIcon then scales up. Example: 30
        // gives 32, 100 gives 64.
        return kLados[std::size(kLados) - 1];
    }
    void Garantir(const QSize &tamanho, qreal escala)
    {
        // Nothing is drawn at the requested size itself, only at its rounded-up side, so the
        // number of pixmaps is bounded by the six sides times two scales.
        const int lado = Lado(tamanho);
        // Any scale above 1 (1.25, 1.5, 2, 3) shares the 2x drawing, which is scaled to fit;
        // scales of 1 or less get the 1x drawing.
        const qreal e = escala > 1.0 ? 2.0 : 1.0;
        // Side and scale packed in one int: 24 at 2x gives 242 and 24 at 1x gives 241. Sides are
        // multiples of ten apart and e is 1 or 2, so no two pairs collide.
        const int chave = lado * 10 + int(e);
        if (m_feitos.contains(chave))
            return;
        m_feitos.insert(chave);
        // The key is recorded before painting, and each side and scale is added to the inner QIcon
        // once.
        m_pintados.addPixmap(Pintar(lado, e, m_desenho));
    }

    // The 32x32 drawing routine this engine renders at each size.
    Desenho m_desenho;
    // Holds only the pixmaps drawn so far; QIcon picks among them by size and device pixel ratio.
    QIcon m_pintados;
    // Keys (side * 10 + scale) already drawn, checked by Garantir.
    QSet<int> m_feitos;
};

// The QIcon takes ownership of the engine; copies of the returned icon share it and therefore
// share its drawn pixmaps.
QIcon Icone(const Desenho &desenho)
{
    return QIcon(new TMotorDesenho(desenho));
}

// Round caps and joins keep short strokes and corners soft at the small icon sizes.
QPen Caneta(const QColor &cor, qreal largura)
{
    return QPen(cor, largura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet of paper with a folded corner and a few lines of text.
void Folha(QPainter &p, const QRectF &r, bool linhas = true)
{
    // The folded corner is 32% of the width, cut from the top right, so the outline runs around
    // the missing triangle.
    const qreal dobra = r.width() * 0.32;
    QPainterPath folha;
    folha.moveTo(r.topLeft());
    folha.lineTo(r.right() - dobra, r.top());
    folha.lineTo(r.right(), r.top() + dobra);
    folha.lineTo(r.bottomRight());
    folha.lineTo(r.bottomLeft());
    folha.closeSubpath();
    // A diagonal white-to-grey fill from the top left gives the sheet some depth.
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(0xe4, 0xea, 0xf2));
    p.setPen(Caneta(kContorno, 1.1));
    p.setBrush(g);
    p.drawPath(folha);

    // The fold triangle is filled with a darker grey so it reads as paper turned over.
    QPainterPath canto;
    canto.moveTo(r.right() - dobra, r.top());
    canto.lineTo(r.right() - dobra, r.top() + dobra);
    canto.lineTo(r.right(), r.top() + dobra);
    canto.closeSubpath();
    p.setBrush(QColor(0xc9, 0xd3, 0xdf));
    p.drawPath(canto);

    if (linhas) {
        p.setPen(Caneta(QColor(0x9a, 0xaa, 0xbd), 1.2));
        const qreal x0 = r.left() + r.width() * 0.2, x1 = r.right() - r.width() * 0.2;
        // Lines start below the fold and stop 3 units before the bottom; those lower than 8 units
        // under the fold are 3 units shorter. Example: r (5, 2.5, 18, 25) gives dobra 5.76 and
        // lines at y 11.26, 14.66, 18.06 and 21.46, the last two shortened.
        for (qreal y = r.top() + dobra + 3; y < r.bottom() - 3; y += 3.4)
            p.drawLine(QPointF(x0, y), QPointF(y > r.top() + dobra + 8 ? x1 - 3 : x1, y));
    }
}

// A round badge in the lower right corner that carries the action's sign.
void Selo(QPainter &p, const QColor &cor, const QPointF &centro = QPointF(23, 23), qreal raio = 7.5)
{
    // The gradient centre sits 2 units up and left of the badge centre and reaches 1.4 times its
    // radius, so the lighter side reads as lit from the top left. The white pen rims the badge
    // against the sheet under it.
    QRadialGradient g(centro - QPointF(2, 2), raio * 1.4);
    g.setColorAt(0, cor.lighter(130));
    g.setColorAt(1, cor.darker(110));
    p.setPen(QPen(Qt::white, 1.6));
    p.setBrush(g);
    p.drawEllipse(centro, raio, raio);
}

void Cilindro(QPainter &p, const QRectF &r, const QColor &cor)
{
    // The top and bottom ellipses are 22% of the height tall. The body starts half an ellipse
    // below the top and ends half above the bottom, so the caps cover its ends.
    const qreal h = r.height() * 0.22;
    QLinearGradient g(r.left(), 0, r.right(), 0);
    g.setColorAt(0, cor.darker(115));
    g.setColorAt(0.45, cor.lighter(135));
    g.setColorAt(1, cor.darker(135));
    QPainterPath corpo;
    // The body outline runs down the left side, along the lower half of the bottom ellipse, up the
    // right side, then back across the upper half of the top one.
    corpo.moveTo(r.left(), r.top() + h / 2);
    corpo.lineTo(r.left(), r.bottom() - h / 2);
    corpo.arcTo(QRectF(r.left(), r.bottom() - h, r.width(), h), 180, 180);
    corpo.lineTo(r.right(), r.top() + h / 2);
    corpo.arcTo(QRectF(r.left(), r.top(), r.width(), h), 0, -180);
    p.setPen(Caneta(cor.darker(170), 1.0));
    p.setBrush(g);
    p.drawPath(corpo);
    // Bands between the platters.
    p.setBrush(Qt::NoBrush);
    p.setPen(Caneta(cor.darker(150), 0.9));
    // The two bands are lower half-arcs at 36% and 62% of the height that remains above the bottom
    // cap.
    for (qreal f : {0.36, 0.62}) {
        const qreal y = r.top() + (r.height() - h) * f;
        // drawArc angles are in sixteenths of a degree: starting at 180 and spanning 180 draws the
        // lower half of the ellipse.
        p.drawArc(QRectF(r.left(), y, r.width(), h), 180 * 16, 180 * 16);
    }
    p.setPen(Caneta(cor.darker(170), 1.0));
    p.setBrush(cor.lighter(160));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), h));
}

void Seta(QPainter &p, const QPointF &de, const QPointF &para, const QColor &cor, qreal largura)
{
    p.setPen(Caneta(cor, largura));
    p.setBrush(Qt::NoBrush);
    // The line points from the tip back toward the start, so the head's barbs can be built by
    // rotating it around the tip.
    const QLineF linha(para, de);
    QLineF a = linha;
    // The head is twice the stroke width long, so thicker arrows get proportionally larger heads.
    a.setLength(largura * 2.0);
    QLineF corpo(de, para);
    // The shaft stops 0.8 stroke widths short of the tip, so its round cap stays inside the head
    // instead of showing past the point.
    corpo.setLength(corpo.length() - largura * 0.8);
    p.drawLine(corpo);
    QLineF l1 = a, l2 = a;
    // setAngle turns the line around its first point, the tip, so the two barbs point back along
    // the shaft 40 degrees either side of it.
    l1.setAngle(a.angle() + 40);
    l2.setAngle(a.angle() - 40);
    QPainterPath ponta;
    ponta.moveTo(para);
    ponta.lineTo(l1.p2());
    ponta.lineTo(l2.p2());
    ponta.closeSubpath();
    p.setPen(Caneta(cor, 1.0));
    p.setBrush(cor);
    p.drawPath(ponta);
}

void Pasta(QPainter &p, bool aberta)
{
    // The back panel uses the darker shade and the front the lighter, so the front flap stands
    // out; both share the same brown outline.
    const QColor fundo(0xe2, 0xa5, 0x2a), frente(0xf7, 0xc9, 0x4b);
    QPainterPath tras;
    tras.moveTo(3, 8);
    tras.lineTo(3, 26);
    tras.lineTo(27, 26);
    tras.lineTo(27, 10);
    tras.lineTo(14, 10);
    tras.lineTo(12, 7);
    tras.lineTo(4, 7);
    tras.closeSubpath();
    p.setPen(Caneta(QColor(0xa8, 0x72, 0x10), 1.0));
    p.setBrush(fundo);
    p.drawPath(tras);
    // In the open folder, a lined white sheet is drawn between the back and the front, so the
    // front flap covers its lower part.
    if (aberta) {
        p.setPen(Caneta(kContorno, 0.8));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 5, 16, 14));
        p.setPen(Caneta(QColor(0x9a, 0xaa, 0xbd), 1.0));
        for (qreal y = 9; y < 17; y += 3)
            p.drawLine(QPointF(10, y), QPointF(20, y));
    }
    QPainterPath frenteP;
    // Open, the front is a parallelogram leaning out to x 30; closed, it is a rounded rectangle
    // level with the back.
    if (aberta) {
        frenteP.moveTo(7, 14);
        frenteP.lineTo(30, 14);
        frenteP.lineTo(26, 26);
        frenteP.lineTo(3, 26);
    } else {
        frenteP.addRoundedRect(QRectF(3, 12, 24, 14), 1.5, 1.5);
    }
    frenteP.closeSubpath();
    QLinearGradient g(0, 12, 0, 26);
    g.setColorAt(0, frente.lighter(110));
    g.setColorAt(1, frente.darker(108));
    p.setPen(Caneta(QColor(0xa8, 0x72, 0x10), 1.0));
    p.setBrush(g);
    p.drawPath(frenteP);
}

void DesenharBarra(QPainter &p, int indice)
{
    // Each toolbar index has its own 32x32 picture. Several combine a sheet or a cylinder with a
    // coloured badge carrying the action's sign.
    switch (indice) {
    case ibNovo:
        Folha(p, QRectF(5, 2.5, 18, 25));
        Selo(p, kVerde);
        p.setPen(Caneta(Qt::white, 2.2));
        p.drawLine(QPointF(23, 19), QPointF(23, 27));
        p.drawLine(QPointF(19, 23), QPointF(27, 23));
        break;
    case ibExcluir:
        Folha(p, QRectF(5, 2.5, 18, 25));
        Selo(p, kVermelho);
        p.setPen(Caneta(Qt::white, 2.2));
        p.drawLine(QPointF(20.2, 20.2), QPointF(25.8, 25.8));
        p.drawLine(QPointF(25.8, 20.2), QPointF(20.2, 25.8));
        break;
    // The handle is drawn first as a dark thick stroke with a lighter core, so the lens drawn
    // afterwards overlaps its inner end.
    case ibPesquisar: {
        p.setPen(Caneta(QColor(0x33, 0x33, 0x38), 5.2));
        p.drawLine(QPointF(19.5, 19.5), QPointF(28, 28));
        p.setPen(Caneta(QColor(0x6b, 0x6b, 0x74), 2.2));
        p.drawLine(QPointF(20.5, 20.5), QPointF(27, 27));
        QRadialGradient vidro(QPointF(11, 10), 11);
        vidro.setColorAt(0, QColor(0xff, 0xff, 0xff, 240));
        vidro.setColorAt(1, QColor(0xa9, 0xd2, 0xf5, 220));
        p.setPen(Caneta(kAzul, 3.0));
        p.setBrush(vidro);
        p.drawEllipse(QPointF(13, 13), 8.5, 8.5);
        p.setPen(Caneta(QColor(255, 255, 255, 200), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(8, 8, 10, 10), 100 * 16, 70 * 16);
        break;
    }
    case ibImprimir: {
        p.setPen(Caneta(kContorno, 1.0));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 11));
        QLinearGradient corpo(0, 11, 0, 25);
        corpo.setColorAt(0, QColor(0x8d, 0x9a, 0xa9));
        corpo.setColorAt(1, QColor(0x4d, 0x59, 0x68));
        p.setPen(Caneta(QColor(0x35, 0x3e, 0x49), 1.0));
        p.setBrush(corpo);
        p.drawRoundedRect(QRectF(3, 11, 26, 13), 2.5, 2.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x6c, 0xe0, 0x8f));
        p.drawEllipse(QPointF(24.5, 15), 1.3, 1.3);
        Folha(p, QRectF(8.5, 18, 15, 11.5), false);
        p.setPen(Caneta(QColor(0x9a, 0xaa, 0xbd), 1.1));
        p.drawLine(QPointF(11, 22.5), QPointF(19, 22.5));
        p.drawLine(QPointF(11, 25.5), QPointF(21, 25.5));
        break;
    }
    case ibEditar: {
        Folha(p, QRectF(4, 2.5, 18, 25));
        // The pencil is drawn in a frame turned 45 degrees around (21, 18); save and restore keep
        // that rotation from reaching anything drawn later with the same painter.
        p.save();
        p.translate(21, 18);
        p.rotate(45);
        p.setPen(Caneta(QColor(0x7a, 0x4a, 0x10), 0.9));
        p.setBrush(QColor(0xf2, 0xb1, 0x34));
        p.drawRect(QRectF(-2.5, -11, 5, 15));
        p.setBrush(QColor(0xf5, 0xd9, 0xb0));
        QPainterPath ponta;
        ponta.moveTo(-2.5, 4);
        ponta.lineTo(2.5, 4);
        ponta.lineTo(0, 8.5);
        ponta.closeSubpath();
        p.drawPath(ponta);
        p.restore();
        break;
    }
    case ibExportar: {
        const QRectF r(3, 4, 19, 24);
        p.setPen(Caneta(QColor(0x15, 0x5c, 0x33), 1.0));
        p.setBrush(Qt::white);
        p.drawRoundedRect(r, 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x7a, 0x45));
        p.drawRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, 5));
        p.setPen(Caneta(QColor(0x8c, 0xc4, 0xa2), 0.9));
        for (qreal y = 13.5; y < 28; y += 4.5)
            p.drawLine(QPointF(r.left() + 1, y), QPointF(r.right() - 1, y));
        for (qreal x = 9.5; x < 22; x += 6.5)
            p.drawLine(QPointF(x, 9.5), QPointF(x, 27.5));
        // The arrow starts inside the sheet and runs past its right edge to x 30.
        Seta(p, QPointF(14, 19), QPointF(30, 19), kLaranja, 3.4);
        break;
    }
    case ibAbrir:
        Pasta(p, true);
        break;
    case ibSair: {
        QLinearGradient porta(4, 0, 18, 0);
        porta.setColorAt(0, QColor(0x9c, 0x66, 0x33));
        porta.setColorAt(1, QColor(0x6e, 0x43, 0x1d));
        p.setPen(Caneta(QColor(0x4b, 0x2c, 0x12), 1.0));
        p.setBrush(QColor(0x3a, 0x2a, 0x1e));
        p.drawRect(QRectF(4, 3, 15, 26));
        QPainterPath folha;
        folha.moveTo(4, 3);
        folha.lineTo(13, 6);
        folha.lineTo(13, 31);
        folha.lineTo(4, 29);
        folha.closeSubpath();
        p.setBrush(porta);
        p.drawPath(folha);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf0, 0xc8, 0x50));
        p.drawEllipse(QPointF(11, 17.5), 1.1, 1.1);
        Seta(p, QPointF(15, 16), QPointF(30, 16), kVermelho, 3.6);
        break;
    }
    case ibBackup:
        Cilindro(p, QRectF(3, 3, 19, 25), kAzul);
        // The badge is moved half a unit right of its default centre to sit clear of the
        // cylinder's right side.
        Selo(p, kVerde, QPointF(23.5, 23), 7.5);
        Seta(p, QPointF(23.5, 18.5), QPointF(23.5, 28), Qt::white, 2.0);
        break;
    case ibRestaurar: {
        Cilindro(p, QRectF(3, 3, 19, 25), kAzul);
        Selo(p, kLaranja, QPointF(23.5, 23), 7.5);
        p.setPen(Caneta(Qt::white, 1.9));
        p.setBrush(Qt::NoBrush);
        const QRectF arco(19.8, 19.3, 7.4, 7.4);
        // A 270-degree arc starting at 60 degrees leaves a gap at the upper right, where the
        // arrowhead path below sits.
        p.drawArc(arco, 60 * 16, 270 * 16);
        QPainterPath ponta;
        ponta.moveTo(25.9, 17.6);
        ponta.lineTo(26.6, 21.8);
        ponta.lineTo(22.6, 20.9);
        ponta.closeSubpath();
        p.setPen(Caneta(Qt::white, 0.8));
        p.setBrush(Qt::white);
        p.drawPath(ponta);
        break;
    }
    // Unknown indexes draw nothing, so their icon stays a transparent square.
    default:
        break;
    }
}

void DesenharMenu(QPainter &p, int indice)
{
    // Index 0 is a closed folder; every other index gets the same small window picture.
    if (indice == 0) {
        Pasta(p, false);
        return;
    }
    // A small window: the entry opens a screen.
    p.setPen(Caneta(kAzulEscuro, 1.4));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(3, 5, 26, 22), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    QLinearGradient g(0, 5, 0, 11);
    g.setColorAt(0, kAzul.lighter(125));
    g.setColorAt(1, kAzul);
    p.setBrush(g);
    QPainterPath barra;
    barra.addRoundedRect(QRectF(3.7, 5.7, 24.6, 6), 2, 2);
    p.drawPath(barra);
    p.setPen(Caneta(QColor(0x9a, 0xaa, 0xbd), 2.0));
    p.drawLine(QPointF(8, 16), QPointF(24, 16));
    p.drawLine(QPointF(8, 21), QPointF(19, 21));
}

// Emblem drawn in a 100x100 box: a registration form on a blue tile, sealed with a tick.
void DesenharEmblema(QPainter &p)
{
    QLinearGradient fundo(0, 0, 100, 100);
    fundo.setColorAt(0, QColor(0x1f, 0x6f, 0xc0));
    fundo.setColorAt(1, QColor(0x0c, 0x3a, 0x6b));
    p.setPen(Qt::NoPen);
    p.setBrush(fundo);
    p.drawRoundedRect(QRectF(2, 2, 96, 96), 22, 22);

    // Soft light from the top.
    QLinearGradient brilho(0, 2, 0, 55);
    brilho.setColorAt(0, QColor(255, 255, 255, 60));
    brilho.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(brilho);
    // The highlight is a translucent white band over the upper half of the tile, fading to nothing
    // at y 55.
    p.drawRoundedRect(QRectF(2, 2, 96, 53), 22, 22);

    // The form.
    p.save();
    p.translate(50, 52);
    p.rotate(-6);
    QPainterPath folha;
    folha.moveTo(-24, -34);
    folha.lineTo(12, -34);
    folha.lineTo(24, -22);
    folha.lineTo(24, 34);
    folha.lineTo(-24, 34);
    folha.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 55));
    // The shadow is the same outline shifted by (2.5, 3) in translucent black and drawn before the
    // white sheet, so only its offset edge shows.
    p.drawPath(folha.translated(2.5, 3));
    p.setBrush(Qt::white);
    p.drawPath(folha);
    QPainterPath dobra;
    dobra.moveTo(12, -34);
    dobra.lineTo(12, -22);
    dobra.lineTo(24, -22);
    dobra.closeSubpath();
    p.setBrush(QColor(0xc8, 0xd6, 0xe8));
    p.drawPath(dobra);

    // A big "T" heads the form; lines of text below it.
    p.setBrush(QColor(0x1d, 0x5f, 0xa8));
    p.drawRoundedRect(QRectF(-16, -26, 24, 6), 1.5, 1.5);
    p.drawRoundedRect(QRectF(-7, -26, 6, 20), 1.5, 1.5);
    p.setPen(Caneta(QColor(0xb5, 0xc3, 0xd6), 3.0));
    p.drawLine(QPointF(-16, 2), QPointF(16, 2));
    p.drawLine(QPointF(-16, 10), QPointF(16, 10));
    p.drawLine(QPointF(-16, 18), QPointF(4, 18));
    p.restore();

    // The seal.
    const QPointF c(72, 74);
    p.setPen(QPen(Qt::white, 3.5));
    QRadialGradient selo(c - QPointF(4, 4), 18);
    selo.setColorAt(0, QColor(0x4c, 0xc7, 0x7f));
    selo.setColorAt(1, QColor(0x1f, 0x8a, 0x4c));
    p.setBrush(selo);
    p.drawEllipse(c, 14, 14);
    p.setPen(Caneta(Qt::white, 4.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath tique;
    tique.moveTo(c + QPointF(-6.5, 0.5));
    tique.lineTo(c + QPointF(-1.5, 5.5));
    tique.lineTo(c + QPointF(7, -5));
    p.drawPath(tique);
}

QFont Fonte(qreal pixels, int peso, bool condensada = false)
{
    // The family is requested by name; when that font is not installed, Qt substitutes another
    // one.
    QFont f(QStringLiteral("DejaVu Sans"));
    // Sizes are in design units and the painter's transform scales them with the rest of the
    // picture; the result is rounded and kept at least 1 (14.5 becomes 15).
    f.setPixelSize(qMax(1, qRound(pixels)));
    f.setWeight(QFont::Weight(peso));
    if (condensada)
        f.setStretch(QFont::SemiCondensed);
    return f;
}

// Drawn once per run: every window shares the same icons.
QIcon Guardado(QHash<int, QIcon> &cache, int indice, void (*desenhar)(QPainter &, int))
{
    // The lambda captures the index and the drawing function by value, so the engine can redraw at
    // new sizes after this call has returned.
    auto it = cache.find(indice);
    if (it == cache.end())
        it = cache.insert(indice, Icone([indice, desenhar](QPainter &p) { desenhar(p, indice); }));
    return *it;
}

}  // namespace

QIcon IconeBarra(int indice)
{
    // A function-local static: filled on first use and shared by every window that asks for the
    // same index.
    static QHash<int, QIcon> cache;
    return Guardado(cache, indice, DesenharBarra);
}

QIcon IconeMenu(int indice)
{
    static QHash<int, QIcon> cache;
    return Guardado(cache, indice, DesenharMenu);
}

QPixmap Emblema(int lado, qreal escalaTela)
{
    QPixmap pm = Transparente(QSize(lado, lado), escalaTela);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The emblem design is 100x100, so lado 48 scales by 0.48; the screen scale is already in the
    // pixmap's ratio.
    p.scale(lado / 100.0, lado / 100.0);
    DesenharEmblema(p);
    return pm;
}

QIcon IconeEmblema()
{
    // Built once on first call, then returned as a shared copy on each later call.
    static const QIcon icone = Icone([](QPainter &p) {
        // Designed on 100x100; icons are drawn on 32x32.
        p.scale(0.32, 0.32);
        DesenharEmblema(p);
    });
    return icone;
}

QPixmap Logotipo(const QSize &tamanho, qreal escalaTela)
{
    // Designed on 460x150: emblem at the left, name and line at the right.
    QPixmap pm = Transparente(tamanho, escalaTela);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Everything below is in 460x150 design units.
    Enquadrar(p, tamanho, 460, 150);

    p.save();
    // The emblem scaled by 1.3 covers 130 units, from x 5 to 135 and y 10 to 140, leaving room to
    // the right for the text starting at x 158.
    p.translate(5, 10);
    p.scale(1.3, 1.3);
    DesenharEmblema(p);
    p.restore();

    p.setPen(kAzulEscuro);
    // The name, the subtitle and the tagline step down in size; the green bar drawn at y 115 sits
    // between the subtitle and the tagline.
    p.setFont(Fonte(64, QFont::Bold));
    p.drawText(QRectF(158, 14, 300, 72), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TAVU"));
    p.setPen(kAzul);
    p.setFont(Fonte(30, QFont::Normal));
    p.drawText(QRectF(160, 74, 300, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Eletrônico"));
    p.setPen(QColor(0x5c, 0x6b, 0x7d));
    p.setFont(Fonte(14.5, QFont::Normal));
    p.drawText(QRectF(161, 120, 300, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Cadastro Municipal de Empresas"));
    p.setPen(Qt::NoPen);
    p.setBrush(kVerde);
    p.drawRoundedRect(QRectF(161, 115, 44, 3), 1.5, 1.5);
    return pm;
}

QPixmap Ilustracao(const QSize &tamanho, qreal escalaTela)
{
    // Designed on 420x300: a town hall on a soft hill, a signed form in front of it.
    QPixmap pm = Transparente(tamanho, escalaTela);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below is in 420x300 design units.
    Enquadrar(p, tamanho, 420, 300);

    // Sky disc and ground.
    QRadialGradient ceu(QPointF(210, 170), 190);
    ceu.setColorAt(0, QColor(0xdd, 0xec, 0xfa));
    ceu.setColorAt(0.85, QColor(0xe9, 0xf2, 0xfb));
    // A transparent last stop fades the sky's edge out instead of ending on a hard outline.
    ceu.setColorAt(1, QColor(0xe9, 0xf2, 0xfb, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(ceu);
    p.drawEllipse(QPointF(210, 165), 190, 140);
    QPainterPath chao;
    chao.moveTo(40, 250);
    chao.cubicTo(120, 222, 300, 222, 380, 250);
    chao.lineTo(380, 258);
    chao.cubicTo(300, 270, 120, 270, 40, 258);
    chao.closeSubpath();
    p.setBrush(QColor(0xb9, 0xdc, 0xc4));
    p.drawPath(chao);

    // Building.
    const QColor parede(0xfb, 0xfc, 0xfe), sombra(0xd6, 0xe1, 0xee), telhado(0x1d, 0x5f, 0xa8);
    p.setBrush(sombra);
    p.drawRect(QRectF(95, 226, 230, 14));      // steps
    p.setBrush(QColor(0xe4, 0xeb, 0xf4));
    p.drawRect(QRectF(108, 216, 204, 12));
    p.setBrush(parede);
    p.setPen(QPen(QColor(0xa9, 0xb9, 0xcc), 1.5));
    p.drawRect(QRectF(118, 128, 184, 90));     // body
    p.setPen(Qt::NoPen);
    p.setBrush(sombra);
    p.drawRect(QRectF(112, 118, 196, 12));     // architrave
    QPainterPath frontao;
    frontao.moveTo(104, 120);
    frontao.lineTo(210, 66);
    frontao.lineTo(316, 120);
    frontao.closeSubpath();
    QLinearGradient gt(0, 66, 0, 120);
    gt.setColorAt(0, telhado.lighter(120));
    gt.setColorAt(1, telhado);
    p.setBrush(gt);
    p.drawPath(frontao);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(210, 100), 9, 9);     // clock
    p.setPen(QPen(telhado, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(210, 100), QPointF(210, 94));
    p.drawLine(QPointF(210, 100), QPointF(214, 102));
    // Columns.
    p.setPen(Qt::NoPen);
    // Six columns 32 units apart from x 128: the last starts at 288 and ends at 302, the right
    // edge of the body.
    for (int i = 0; i < 6; ++i) {
        const qreal x = 128 + i * 32;
        QLinearGradient col(x, 0, x + 14, 0);
        col.setColorAt(0, QColor(0xe9, 0xee, 0xf5));
        col.setColorAt(0.5, Qt::white);
        col.setColorAt(1, QColor(0xc9, 0xd5, 0xe3));
        p.setBrush(col);
        p.drawRect(QRectF(x, 134, 14, 80));
        p.setBrush(sombra);
        p.drawRect(QRectF(x - 2, 130, 18, 5));
        p.drawRect(QRectF(x - 2, 212, 18, 5));
    }
    // Door.
    p.setBrush(QColor(0x8a, 0x5a, 0x2e));
    QPainterPath porta;
    porta.addRoundedRect(QRectF(199, 180, 22, 36), 10, 10);
    p.drawPath(porta);
    // Flag.
    p.setPen(QPen(QColor(0x7d, 0x8b, 0x9c), 2));
    p.drawLine(QPointF(210, 66), QPointF(210, 36));
    p.setPen(Qt::NoPen);
    p.setBrush(kVerde);
    QPainterPath bandeira;
    bandeira.moveTo(211, 37);
    bandeira.cubicTo(222, 33, 228, 43, 240, 39);
    bandeira.lineTo(240, 53);
    bandeira.cubicTo(228, 57, 222, 47, 211, 51);
    bandeira.closeSubpath();
    p.drawPath(bandeira);

    // The signed form in front, slightly turned.
    p.save();
    p.translate(318, 210);
    p.rotate(8);
    QPainterPath folha;
    folha.moveTo(-34, -48);
    folha.lineTo(20, -48);
    folha.lineTo(34, -34);
    folha.lineTo(34, 48);
    folha.lineTo(-34, 48);
    folha.closeSubpath();
    p.setBrush(QColor(0, 0, 0, 40));
    // As with the emblem, a translucent copy shifted by (3, 4) serves as the form's shadow.
    p.drawPath(folha.translated(3, 4));
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0xa9, 0xb9, 0xcc), 1.2));
    p.drawPath(folha);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc8, 0xd6, 0xe8));
    QPainterPath dobra;
    dobra.moveTo(20, -48);
    dobra.lineTo(20, -34);
    dobra.lineTo(34, -34);
    dobra.closeSubpath();
    p.drawPath(dobra);
    p.setBrush(telhado);
    p.drawRect(QRectF(-24, -38, 30, 5));
    p.setPen(QPen(QColor(0xb5, 0xc3, 0xd6), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(-24, -22 + i * 11), QPointF(i % 2 ? 12 : 24, -22 + i * 11));
    // Signature.
    p.setPen(QPen(kAzulEscuro, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath assinatura;
    assinatura.moveTo(-22, 34);
    assinatura.cubicTo(-14, 22, -10, 42, -2, 30);
    assinatura.cubicTo(4, 22, 6, 40, 16, 32);
    p.drawPath(assinatura);
    p.restore();

    // Seal over the form's corner.
    const QPointF c(352, 250);
    QRadialGradient selo(c - QPointF(4, 4), 20);
    selo.setColorAt(0, QColor(0x4c, 0xc7, 0x7f));
    selo.setColorAt(1, QColor(0x1f, 0x8a, 0x4c));
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(selo);
    p.drawEllipse(c, 16, 16);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath tique;
    tique.moveTo(c + QPointF(-7, 0.5));
    tique.lineTo(c + QPointF(-2, 6));
    tique.lineTo(c + QPointF(8, -5.5));
    p.drawPath(tique);
    // The seal is drawn after the painter was restored, so it sits in untilted design units over
    // the form's lower corner.
    return pm;
}

}  // namespace tavu::arte

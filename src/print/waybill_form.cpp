// Our air-waybill form: its ink (rules and captions) and where every value sits in it. Both come
// from the one description below, so the form and its layout cannot drift apart.
#include "print/waybill_form.h"

#include "print/object_painter.h"

#include <QPainter>

namespace velquor::print::waybill_form {
namespace {

// The page is 240 mm wide and 200 mm high; left and right leave 6 mm at either side, and mid, at
// 120 mm, splits the upper form into a left half for the parties and a right half for the carriage
// details.
constexpr double pageWidth = 240;
constexpr double pageHeight = 200;
constexpr double left = 6, right = 234, mid = 120;
const QColor ink(0x1f, 0x5f, 0x74);

/// The ink of the form; without a painter it only walks the layout.
class Form
{
public:
    explicit Form(QPainter *p) : m_p(p) {}

    /// A ruled box with its caption in the top-left corner.
    void cell(const QRectF &r, const char *zh, const char *en, bool centred = false)
    {
        box(r);
        caption(r, zh, en, centred);
    }
    void box(const QRectF &r, double pen = 0.25)
    {
        if (!m_p)
            return;
        m_p->setPen(QPen(ink, pen));
        m_p->setBrush(Qt::NoBrush);
        m_p->drawRect(r);
    }
    void line(double x1, double y1, double x2, double y2, double pen = 0.2,
              Qt::PenStyle style = Qt::SolidLine)
    {
        if (!m_p)
            return;
        m_p->setPen(QPen(ink, pen, style));
        m_p->drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    void caption(const QRectF &r, const char *zh, const char *en, bool centred)
    {
        // A centred caption puts the Chinese and English on two lines; otherwise a space joins
        // them and the text wraps from the top-left corner, inset 0.8 mm from the rules.
        const QString text = QString::fromUtf8(zh) + (centred ? u'\n' : u' ') + QString::fromUtf8(en);
        write(r.adjusted(0.8, 0.5, -0.8, -0.3), text, 5.5, false,
              centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop, true);
    }
    /// Text in ink on the form itself (not an object).
    void write(const QRectF &r, const QString &text, double points, bool bold, Qt::Alignment align,
               bool wrap = false)
    {
        if (!m_p)
            return;
        // The painter is shrunk to a hundredth, so the rect is given in hundredths of a millimetre
        // (r.width() * 100) and the font is asked for with the matching factor 100; save/restore
        // keeps the scale and pen from reaching later drawing.
        m_p->save();
        m_p->translate(r.topLeft());
        m_p->scale(0.01, 0.01);
        m_p->setFont(ObjectPainter::font({QString::fromUtf16(defaultFontFamily), points, bold}, 100));
        m_p->setPen(ink);
        m_p->drawText(QRectF(0, 0, r.width() * 100, r.height() * 100),
                      int(align) | (wrap ? Qt::TextWordWrap : 0), text);
        m_p->restore();
    }

private:
    QPainter *m_p;
};

/// The objects filled on the form, in mm.
class Fields
{
public:
    void add(const char *name, const QRectF &box, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
             double points = 9, bool wrap = false, bool bold = false)
    {
        TemplateObject o;
        o.name = QString::fromUtf8(name);
        // Each coordinate is rounded to a tenth of a millimetre, e.g. 12.34 becomes qRound(123.4)
        // = 123, then 12.3, so the stored layout carries no long fractions from the arithmetic
        // below.
        o.box = QRectF(qRound(box.x() * 10) / 10.0, qRound(box.y() * 10) / 10.0,
                       qRound(box.width() * 10) / 10.0, qRound(box.height() * 10) / 10.0);
        o.font = {QString::fromUtf16(defaultFontFamily), points, bold};
        o.alignment = align;
        o.wordWrap = wrap;
        objects.append(o);
    }
    /// A one-line value under the caption of a 10 mm cell.
    void under(const char *name, const QRectF &cell, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
    {
        // The value starts 4 mm down, below the caption, with 1.5 mm on each side and 0.5 mm at
        // the bottom; a 10 mm cell gives a 5.5 mm high box.
        add(name, QRectF(cell.x() + 1.5, cell.y() + 4, cell.width() - 3, cell.height() - 4.5), align);
    }
    QList<TemplateObject> objects;
};

QRectF span(double x1, double y1, double x2, double y2)
{
    return QRectF(QPointF(x1, y1), QPointF(x2, y2));
}

void titleBand(Form &f, Fields &o)
{
    f.write(span(left, 5, 100, 13), QStringLiteral("航空货运单"), 15, true, Qt::AlignLeft | Qt::AlignVCenter);
    f.write(span(left, 12.5, 100, 17), QStringLiteral("AIR WAYBILL"), 7, true,
            Qt::AlignLeft | Qt::AlignVCenter);
    f.write(span(100, 7, 170, 17), QStringLiteral("不 可 转 让\nNOT NEGOTIABLE"), 6.5, false,
            Qt::AlignCenter);
    f.cell(span(176, 6, right, 16), "货运单号码", "AWB No.");
    o.add("awbno", span(177.5, 10, right - 1.5, 15.5), Qt::AlignCenter, 10, false, true);
}

void parties(Form &f, Fields &o)
{
    // Both station boxes and all boxes below them start at y = 17, where walk() draws the thick
    // outer frame.
    const QRectF dep = span(left, 17, mid, 27), dest = span(mid, 17, right, 27);
    f.cell(dep, "始发站", "Airport of Departure");
    f.cell(dest, "目的站", "Airport of Destination");
    o.under("sfz", dep);
    o.under("mdz", dest);

    struct Party
    {
        double y;
        const char *zh, *en, *name, *address, *postcode, *phone;
    };
    // The shipper block starts at 27 mm and the consignee block at 57 mm, each 30 mm high: 4.5 mm
    // of caption, a one-line name, a wrapping 10 mm address, then a 10 mm strip split at 48 mm
    // into postcode and telephone.
    for (const Party &p :
         {Party{27, "托运人姓名及地址", "Shipper's Name and Address", "tyr", "tydz", "tyyb", "tydh"},
          Party{57, "收货人姓名及地址", "Consignee's Name and Address", "shr", "shdz", "shyb", "shdh"}}) {
        f.cell(span(left, p.y, mid, p.y + 30), p.zh, p.en);
        o.add(p.name, span(left + 1.5, p.y + 4, mid - 1.5, p.y + 9.5));
        o.add(p.address, span(left + 1.5, p.y + 9.5, mid - 1.5, p.y + 19.5), Qt::AlignLeft | Qt::AlignTop, 9,
              true);
        const QRectF post = span(left, p.y + 20, 48, p.y + 30), phone = span(48, p.y + 20, mid, p.y + 30);
        f.cell(post, "邮编", "Postcode");
        f.cell(phone, "电话号码", "Telephone No.");
        o.under(p.postcode, post);
        o.under(p.phone, phone);
    }

    const QRectF agent = span(mid, 27, right, 39), accounting = span(mid, 39, right, 57);
    f.cell(agent, "填开货运单的代理人名称", "Issuing Carrier's Agent Name");
    o.add("dlrmc", span(mid + 1.5, 31, right - 1.5, 38), Qt::AlignLeft | Qt::AlignVCenter, 9, true);
    f.cell(accounting, "结算注意事项", "Accounting Information");
    o.add("jszysx", span(mid + 1.5, 43, right - 1.5, 56.5), Qt::AlignLeft | Qt::AlignTop, 9, true);
    const QRectF rate = span(mid, 57, right, 67);
    f.cell(rate, "运价协议号", "Rate Agreement No.");
    o.add("yjxyh", span(mid + 1.5, 61, right - 1.5, 66.5), Qt::AlignLeft | Qt::AlignVCenter, 9, true);
    const QRectF carriage = span(mid, 67, 177, 77), insurance = span(177, 67, right, 77);
    f.cell(carriage, "运输声明价值", "Declared Value for Carriage");
    f.cell(insurance, "运输保险价值", "Amount of Insurance");
    o.under("yssmjz", carriage);
    o.under("ysbxjz", insurance);
    // Two 57 mm flight boxes, at 120 and 177 mm, fill the right half exactly (177 + 57 = 234); the
    // dotted rule 27 mm in splits flight from date.
    for (const auto &[x, flight, day] :
         {std::tuple{mid, "hb1", "hb1rq"}, std::tuple{177.0, "hb2", "hb2rq"}}) {
        f.cell(span(x, 77, x + 57, 87), "航班/日期", "Flight/Date");
        f.line(x + 27, 81, x + 27, 87, 0.15, Qt::DotLine);
        o.add(flight, span(x + 1.5, 81, x + 26.5, 86.5));
        o.add(day, span(x + 27.5, 81, x + 56, 86.5));
    }
}

void routing(Form &f, Fields &o)
{
    const char *zh[] = {"到达站", "第一承运人", "到达站", "承运人", "到达站", "承运人"};
    const char *en[] = {"To", "By First Carrier", "To", "By", "To", "By"};
    const char *names[] = {"ddz1", "cyr1", "ddz2", "cyr2", "ddz3", "cyr3"};
    // Six equal route cells: (234 - 6) / 6 = 38 mm each.
    const double w = (right - left) / 6;
    for (int i = 0; i < 6; ++i) {
        const QRectF r = span(left + i * w, 87, left + (i + 1) * w, 99);
        f.cell(r, zh[i], en[i]);
        o.add(names[i], span(r.x() + 1.5, 92.5, r.right() - 1.5, 98.5), Qt::AlignCenter);
    }
    f.cell(span(left, 99, right, 113), "储运注意事项及其它", "Handling Information and Others");
    o.add("cyzysx", span(left + 1.5, 103, right - 1.5, 112.5), Qt::AlignLeft | Qt::AlignTop, 9, true);
}

void goods(Form &f, Fields &o)
{
    struct Column
    {
        double x1, x2;
        const char *zh, *en, *prefix;
        Qt::Alignment align;
    };
    const Qt::Alignment num = Qt::AlignRight | Qt::AlignVCenter, mid_ = Qt::AlignCenter;
    const Column columns[] = {
        {left, 24, "件数", "No. of Pieces", "js", num},
        {24, 46, "毛重（千克）", "Gross Weight kg", "mz", num},
        {46, 62, "运价种类", "Rate Class", "yjzl", mid_},
        {62, 84, "商品代号", "Commodity Item No.", "spdh", mid_},
        {84, 108, "计费重量（千克）", "Chargeable Weight", "jhzl", num},
        {108, 128, "费率", "Rate/Charge", "fl", num},
        {128, 154, "航空运费", "Total", "hkyf", num},
        {154, right, "货物品名（包括包装、尺寸或体积）",
         "Nature and Quantity of Goods (incl. Dimensions or Volume)", "hwpm",
         Qt::AlignLeft | Qt::AlignVCenter},
    };
    // Five 6 mm rows below an 11 mm heading: totals sits at 124 + 30 = 154 and bottom at 161,
    // which is where charges() starts.
    constexpr double top = 113, head = 124, row = 6, lines = 5, totals = head + row * lines,
                     bottom = totals + 7;
    f.box(span(left, top, right, bottom));
    for (const Column &c : columns) {
        f.cell(span(c.x1, top, c.x2, head), c.zh, c.en, true);
        // Inside the merged "Total" cell the columns stop at the totals row.
        const bool merged = c.x1 > 46 && c.x1 < 128;
        f.line(c.x1, head, c.x1, merged ? totals : bottom);
        // The objects are named prefix plus row number, js1 to js5, mz1 to mz5 and so on; the
        // totals use the number 6 (js6, mz6, hkyf6).
        for (int n = 1; n <= lines; ++n)
            o.add((QString::fromUtf8(c.prefix) + QString::number(n)).toUtf8().constData(),
                  span(c.x1 + 1, head + (n - 1) * row + 0.5, c.x2 - 1, head + n * row - 0.5), c.align);
    }
    for (int n = 1; n < lines; ++n)
        f.line(left, head + n * row, right, head + n * row, 0.15, Qt::DotLine);
    f.line(left, totals, right, totals, 0.3);
    // The totals row: pieces, gross weight and freight.
    f.box(span(46, totals, 128, bottom));
    f.write(span(46, totals, 128, bottom), QStringLiteral("合  计  Total"), 6.5, false, Qt::AlignCenter);
    // The totals row fills only three cells, left of and right of the merged "Total" box: pieces,
    // gross weight and freight, all in bold.
    o.add("js6", span(left + 1, totals + 0.5, 23, bottom - 0.5), num, 9, false, true);
    o.add("mz6", span(25, totals + 0.5, 45, bottom - 0.5), num, 9, false, true);
    o.add("hkyf6", span(129, totals + 0.5, 153, bottom - 0.5), num, 9, false, true);
}

void charges(Form &f, Fields &o)
{
    constexpr double top = 161, marks = 168, row = 6.5;
    const Qt::Alignment num = Qt::AlignRight | Qt::AlignVCenter;
    for (const auto &[x, zh, en, name] :
         {std::tuple{left, "预付", "Prepaid", "yf"}, std::tuple{63.0, "到付", "Collect", "df"}}) {
        // Prepaid starts at the left edge and collect at 63 mm, each 57 mm wide, and each has a 5
        // mm tick box 44 mm in whose object prints a 12-point mark.
        const QRectF r = span(x, top, x + 57, marks);
        f.box(r);
        f.write(r.adjusted(1.5, 0, 0, 0), QString::fromUtf8(zh) + u' ' + QString::fromUtf8(en), 6.5, false,
                Qt::AlignLeft | Qt::AlignVCenter);
        const QRectF tick = span(x + 44, top + 1, x + 49, top + 6);
        f.box(tick, 0.3);
        o.add(name, tick, Qt::AlignCenter, 12, false, true);
    }
    struct Charge
    {
        int rowIndex;
        double x;
        const char *zh, *en, *name;
    };
    for (const Charge &c : {Charge{0, left, "航空运费", "Weight Charge", "hkyfhj1"},
                            Charge{0, 63, "燃油附加费", "Fuel Surcharge", "ryfjh1"},
                            Charge{1, left, "地面运费", "Ground Charge", "dmyh1"},
                            Charge{1, 63, "其它费用", "Other Charges", "qtfy1"},
                            Charge{2, left, "其它费用1", "Other Charge 1", "qtyh1"},
                            Charge{2, 63, "其它费用2", "Other Charge 2", "qtyf221"}}) {
        // Three 6.5 mm rows start at 168 mm, two charges to a row; each English caption sits 3 mm
        // below the Chinese one, and the amount takes the right part of the box from x + 30.
        const QRectF r = span(c.x, marks + c.rowIndex * row, c.x + 57, marks + (c.rowIndex + 1) * row);
        f.cell(r, c.zh, "", false);
        f.write(r.adjusted(0.8, 3, 0, 0), QString::fromUtf8(c.en), 4.5, false, Qt::AlignLeft | Qt::AlignTop);
        o.add(c.name, span(c.x + 30, r.y() + 0.5, c.x + 55.5, r.bottom() - 0.5), num);
    }
    // The name of other charge 2 sits between its caption and its amount.
    f.line(63 + 29.5, marks + 2 * row + 1, 63 + 29.5, marks + 3 * row - 1, 0.15, Qt::DotLine);
    o.add("qtyf22", span(63 + 14, marks + 2 * row + 0.5, 63 + 29, marks + 3 * row - 0.5), Qt::AlignCenter, 8);
    // The total box runs from 168 + 3 × 6.5 = 187.5 mm down to 194, and its amount is
    // right-aligned in the 54.5 mm up to mid - 1.5.
    const QRectF total = span(left, marks + 3 * row, mid, 194);
    f.cell(total, "总金额", "Total Charges");
    o.add("zje1", span(mid - 56, total.y() + 0.5, mid - 1.5, total.bottom() - 0.5), num, 10, false, true);

    // The right half below the goods holds payment (161 to 170), the shipper's signature (170 to
    // 182) and a strip split into date, place and issuer's signature (182 to 194).
    const QRectF payment = span(mid, top, right, 170);
    f.cell(payment, "付款方式", "Payment Method");
    o.add("fkfs", span(mid + 30, top + 0.5, right - 1.5, 169.5));
    f.cell(span(mid, 170, right, 182), "托运人或其代理人签字、盖章", "Signature of Shipper or his Agent");
    const QRectF on = span(mid, 182, 160, 194), at = span(160, 182, 198, 194);
    f.cell(on, "填开日期", "Executed on (Date)");
    f.cell(at, "填开地点", "at (Place)");
    f.cell(span(198, 182, right, 194), "填开人签字", "Signature of Issuing Carrier or its Agent");
    o.add("tkrq", span(on.x() + 1.5, 186.5, on.right() - 1.5, 193.5));
    o.add("tkdd", span(at.x() + 1.5, 186.5, at.right() - 1.5, 193.5));
}

// The bands are walked from top to bottom and the frame and footer come last, so on paper the
// heavier 0.5 mm outer frame is drawn over the thinner rules at its edges.
void walk(Form &form, Fields &fields)
{
    titleBand(form, fields);
    parties(form, fields);
    routing(form, fields);
    goods(form, fields);
    charges(form, fields);
    form.box(span(left, 17, right, 194), 0.5);
    form.write(span(left, 194.5, right, 198.5), QStringLiteral("正本3（托运人联）  ORIGINAL 3 (FOR SHIPPER)"),
               5.5, false, Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

QSizeF paperSize()
{
    return {pageWidth, pageHeight};
}

void paint(QPainter &painter)
{
    // save/restore keeps the pen and brush set by Form from reaching the caller's painter.
    painter.save();
    Form form(&painter);
    Fields fields;
    walk(form, fields);
    painter.restore();
}

Template layout()
{
    // With no painter nothing is drawn; only the objects are collected for the template.
    Form form(nullptr);
    Fields fields;
    walk(form, fields);
    Template t;
    t.name = QStringLiteral("完整运单");
    t.paperSize = paperSize();
    t.objects = fields.objects;
    return t;
}

} // namespace velquor::print::waybill_form

#include "pictures.h"

#include <algorithm>

#include <turbojpeg.h>

namespace forms {

namespace {

struct Decompressor {
    tjhandle handle = tjInitDecompress();
    ~Decompressor() { tjDestroy(handle); }
    QString error() const { return QString::fromLocal8Bit(tjGetErrorStr2(handle)); }
};

QString cannotDecode(const QString &name, const QString &cause)
{
    return QStringLiteral("The picture %1 cannot be decoded: %2").arg(name, cause);
}

// Reserves the image that the picture decodes into, from its header alone.
QImage reserve(const QString &name, QByteArrayView jpeg)
{
    Decompressor d;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (!d.handle)
        throw PictureError(cannotDecode(name, QStringLiteral("the JPEG decoder did not start")).toStdString());
    if (tjDecompressHeader3(d.handle, reinterpret_cast<const unsigned char *>(jpeg.data()),
                            static_cast<unsigned long>(jpeg.size()), &width, &height, &subsampling,
                            &colorspace)
        != 0)
        throw PictureError(cannotDecode(name, d.error()).toStdString());
    QImage image(width, height, QImage::Format_RGB32); // null when the memory is not there
    if (image.isNull())
        throw PictureError(QStringLiteral("Not enough memory for the picture %1 (%2 x %3 pixels)")
                               .arg(name)
                               .arg(width)
                               .arg(height)
                               .toStdString());
    return image;
}

// Decodes straight into the reserved buffer. TJPF_BGRX is Format_RGB32's byte order
// on a little-endian machine, with the unused byte set to 0xff.
void decodeInto(const QString &name, QByteArrayView jpeg, const PictureDecoder::Buffer &image)
{
    Decompressor d;
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "BGRX matches Format_RGB32 on little-endian machines only");
    // Warnings (a truncated or damaged stream) count as failures: a half-grey page is no page.
    if (!d.handle
        || tjDecompress2(d.handle, reinterpret_cast<const unsigned char *>(jpeg.data()),
                         static_cast<unsigned long>(jpeg.size()), image.pixels, image.width,
                         image.bytesPerLine, image.height, TJPF_BGRX,
                         TJFLAG_STOPONWARNING)
               != 0)
        throw PictureError(cannotDecode(name, d.handle ? d.error() : QStringLiteral("the JPEG decoder did not start"))
                               .toStdString());
}

} // namespace

QImage decodeJpeg(const QString &name, QByteArrayView jpeg)
{
    QImage image = reserve(name, jpeg);
    decodeInto(name, jpeg, PictureDecoder::Buffer::of(image));
    return image;
}

PictureDecoder::PictureDecoder(std::vector<Source> sources, std::function<void(const QString &)> onFailure)
    : m_sources(std::move(sources))
    , m_onFailure(std::move(onFailure))
    , m_state(m_sources.size(), State::Pending)
    , m_errors(m_sources.size())
{
    for (const Source &source : m_sources) {
        m_images.push_back(reserve(source.name, source.jpeg));
        m_buffers.push_back(Buffer::of(m_images.back()));
    }

    for (std::size_t i = 0; i < m_sources.size(); ++i)
        m_order.push_back(i);
    std::stable_sort(m_order.begin(), m_order.end(), [this](std::size_t a, std::size_t b) {
        if (m_sources[a].urgent != m_sources[b].urgent)
            return m_sources[a].urgent;
        const QSize sa = m_images[a].size(), sb = m_images[b].size();
        return qint64(sa.width()) * sa.height() > qint64(sb.width()) * sb.height();
    });

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t workers = std::min<std::size_t>(cores, m_sources.size());
    for (std::size_t i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { work(); });
}

PictureDecoder::~PictureDecoder() = default; // the jthreads join

void PictureDecoder::work()
{
    for (;;) {
        std::size_t index;
        {
            std::lock_guard lock(m_mutex);
            if (m_next == m_order.size())
                return;
            index = m_order[m_next++];
        }
        State state = State::Done;
        QString error;
        try {
            decodeInto(m_sources[index].name, m_sources[index].jpeg, m_buffers[index]);
        } catch (const PictureError &e) {
            state = State::Failed;
            error = QString::fromStdString(e.what());
        }
        {
            std::lock_guard lock(m_mutex);
            m_state[index] = state;
            m_errors[index] = error;
        }
        m_decoded.notify_all();
        if (state == State::Failed && m_onFailure)
            m_onFailure(error);
    }
}

const QImage &PictureDecoder::image(std::size_t index)
{
    std::unique_lock lock(m_mutex);
    m_decoded.wait(lock, [&] { return m_state[index] != State::Pending; });
    if (m_state[index] == State::Failed)
        throw PictureError(m_errors[index].toStdString());
    return m_images[index];
}

void PictureDecoder::waitForAll()
{
    for (std::size_t i = 0; i < m_images.size(); ++i)
        image(i);
}

} // namespace forms

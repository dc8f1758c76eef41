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

// A decode keeps libjpeg-turbo's working memory on the heap: decoding the six pictures
// and a damaged one reached 9 KiB of stack (13 KiB with the sanitizers), against the
// 8 MiB of address space a default thread reserves.
constexpr uint decoderStackBytes = 256 * 1024;

std::unique_ptr<QThread> startDecoderThread(std::function<void()> body)
{
    try {
        std::unique_ptr<QThread> thread(QThread::create(std::move(body)));
        thread->setStackSize(decoderStackBytes);
        thread->start();
        // A thread that could not be created is neither running nor finished.
        if (!thread->isRunning() && !thread->isFinished())
            return nullptr;
        return thread;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

PictureDecoder::PictureDecoder(std::vector<Source> sources, std::function<void(const QString &)> onFailure,
                               const ThreadStarter &startThread)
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

    // Where the system runs out of threads (or of address space for their stacks),
    // the workers that did start, and the threads that ask for pictures, do the rest.
    const unsigned cores = std::max(1, QThread::idealThreadCount());
    const std::size_t workers = std::min<std::size_t>(cores, m_sources.size());
    m_workers.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i) {
        std::unique_ptr<QThread> worker = startThread([this] { work(); });
        if (!worker)
            break;
        m_workers.push_back(std::move(worker));
    }
}

PictureDecoder::~PictureDecoder()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    for (const auto &worker : m_workers)
        worker->wait();
}

QString PictureDecoder::decode(std::size_t index)
{
    State state = State::Done;
    QString error;
    try {
        decodeInto(m_sources[index].name, m_sources[index].jpeg, m_buffers[index]);
    } catch (const PictureError &e) {
        state = State::Failed;
        error = QString::fromStdString(e.what());
    } catch (const std::bad_alloc &) {
        state = State::Failed;
        error = QStringLiteral("Not enough memory to decode the picture %1").arg(m_sources[index].name);
    }
    {
        std::lock_guard lock(m_mutex);
        m_state[index] = state;
        m_errors[index] = error;
    }
    m_decoded.notify_all();
    return error;
}

void PictureDecoder::work()
{
    for (;;) {
        std::size_t index;
        {
            std::lock_guard lock(m_mutex);
            while (m_next < m_order.size() && m_state[m_order[m_next]] != State::Pending)
                ++m_next;
            if (m_stopping || m_next == m_order.size())
                return;
            index = m_order[m_next];
            m_state[index] = State::Taken;
        }
        if (const QString error = decode(index); !error.isEmpty() && m_onFailure)
            m_onFailure(error);
    }
}

const QImage &PictureDecoder::image(std::size_t index)
{
    std::unique_lock lock(m_mutex);
    if (m_state[index] == State::Pending) {
        m_state[index] = State::Taken;
        lock.unlock();
        decode(index);
        lock.lock();
    }
    m_decoded.wait(lock, [&] { return m_state[index] == State::Done || m_state[index] == State::Failed; });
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

// Decoding of the window's JPEG pictures, once, on worker threads.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <QThread>

namespace forms {

// A picture that cannot be decoded, or whose pixels do not fit in memory.
// The message names the picture and the cause.
class PictureError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Starts a thread that runs `body`; nullptr where the system cannot start one.
using ThreadStarter = std::function<std::unique_ptr<QThread>(std::function<void()> body)>;

// The decoders' own starter: a thread with a small stack (see pictures.cpp).
std::unique_ptr<QThread> startDecoderThread(std::function<void()> body);

// Decodes a set of JPEG pictures in parallel into Format_RGB32 images, the format
// the window paints at about memcpy speed. The constructor reads every header and
// reserves every pixel buffer at once, so a bad header or a lack of memory is known
// before anything is shown; the pixels are decoded in the background, the urgent
// pictures first and then the largest first. A picture asked for before any worker
// has taken it is decoded by the thread that asks, so the pictures all decode even
// where no worker thread could be started.
class PictureDecoder
{
public:
    struct Source {
        QString name;
        QByteArrayView jpeg; // must outlive the decoder
        bool urgent = false; // wanted for the first frame
    };

    // Throws PictureError. onFailure, if set, is called on a worker thread when a
    // worker fails to decode a picture after construction.
    explicit PictureDecoder(std::vector<Source> sources,
                            std::function<void(const QString &message)> onFailure = {},
                            const ThreadStarter &startThread = startDecoderThread);
    ~PictureDecoder(); // lets the workers finish the picture in hand, and no more

    // Where a worker writes a picture's pixels; taken on the owning thread, so that
    // workers never touch the QImage objects themselves.
    struct Buffer {
        uchar *pixels;
        int width, height, bytesPerLine;
        static Buffer of(QImage &image)
        {
            return {image.bits(), image.width(), image.height(), int(image.bytesPerLine())};
        }
    };

    PictureDecoder(const PictureDecoder &) = delete;
    PictureDecoder &operator=(const PictureDecoder &) = delete;

    QSize size(std::size_t index) const { return m_images[index].size(); }
    std::size_t workers() const { return m_workers.size(); } // those that started
    // The picture, decoded here if no worker has taken it yet, else once its worker
    // is done. Throws PictureError if it could not be decoded.
    const QImage &image(std::size_t index);
    void waitForAll();

private:
    enum class State { Pending, Taken, Done, Failed };
    void work();
    // Decodes a picture already marked Taken and records how it went; returns the
    // error, or an empty text.
    QString decode(std::size_t index);

    std::vector<Source> m_sources;
    std::vector<QImage> m_images;
    std::vector<Buffer> m_buffers;
    std::vector<std::size_t> m_order; // the sequence in which workers take pictures
    std::function<void(const QString &)> m_onFailure;

    std::mutex m_mutex;
    std::condition_variable m_decoded;
    std::vector<State> m_state;
    std::vector<QString> m_errors;
    std::size_t m_next = 0; // in m_order: the pictures before it are not Pending
    bool m_stopping = false;
    std::vector<std::unique_ptr<QThread>> m_workers;
};

// Decodes one JPEG into a Format_RGB32 image on the calling thread. Throws PictureError.
QImage decodeJpeg(const QString &name, QByteArrayView jpeg);

} // namespace forms

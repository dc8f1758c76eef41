// Decoding of the window's JPEG pictures, once, on worker threads.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace forms {

// A picture that cannot be decoded, or whose pixels do not fit in memory.
// The message names the picture and the cause.
class PictureError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Decodes a set of JPEG pictures in parallel into Format_RGB32 images, the format
// the window paints at about memcpy speed. The constructor reads every header and
// reserves every pixel buffer at once, so a bad header or a lack of memory is known
// before anything is shown; the pixels are decoded in the background, the urgent
// pictures first and then the largest first.
class PictureDecoder
{
public:
    struct Source {
        QString name;
        QByteArrayView jpeg; // must outlive the decoder
        bool urgent = false; // wanted for the first frame
    };

    // Throws PictureError. onFailure, if set, is called on a worker thread when
    // decoding fails after construction.
    explicit PictureDecoder(std::vector<Source> sources,
                            std::function<void(const QString &message)> onFailure = {});
    ~PictureDecoder();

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
    // Waits until the picture is decoded; throws PictureError if it could not be.
    const QImage &image(std::size_t index);
    void waitForAll();

private:
    enum class State { Pending, Done, Failed };
    void work();

    std::vector<Source> m_sources;
    std::vector<QImage> m_images;
    std::vector<Buffer> m_buffers;
    std::vector<std::size_t> m_order; // the sequence in which workers take pictures
    std::function<void(const QString &)> m_onFailure;

    std::mutex m_mutex;
    std::condition_variable m_decoded;
    std::vector<State> m_state;
    std::vector<QString> m_errors;
    std::size_t m_next = 0;
    std::vector<std::jthread> m_workers;
};

// Decodes one JPEG into a Format_RGB32 image on the calling thread. Throws PictureError.
QImage decodeJpeg(const QString &name, QByteArrayView jpeg);

} // namespace forms

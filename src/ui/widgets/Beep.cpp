#include "ui/widgets/Beep.h"

#include <QApplication>

#include <alsa/asoundlib.h>
#include <canberra.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace Beep {

namespace {

// alsa-lib writes a dozen lines to the terminal for every sound it cannot open where there is
// no sound device; the program prints nothing.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void fallbackBeep()
{
    // QApplication::beep() belongs to the user-interface thread.
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

// Plays the desktop's "bell" event sound on a thread of its own: opening the sound device or
// waiting for the sound server must never hold up the roulette, whose beeps come a few
// milliseconds apart.
class BellPlayer
{
public:
    static BellPlayer& instance()
    {
        static BellPlayer player;
        return player;
    }

    void request()
    {
        {
            const std::lock_guard lock(mutex);
            ++pending;
        }
        wake.notify_one();
    }

private:
    BellPlayer() : worker([this] { run(); }) {}

    ~BellPlayer()
    {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        worker.join();
    }

    void run()
    {
        ca_context* context = nullptr;
        bool opened = false;
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return pending > 0 || stopping; });
            if (stopping)
                break;
            --pending;
            lock.unlock();
            if (!opened) {
                context = openContext();
                opened = true;
            }
            if (!context || !play(context))
                fallbackBeep();
            lock.lock();
        }
        lock.unlock();
        if (context)
            ca_context_destroy(context);
    }

    // Created once, on the first beep.
    static ca_context* openContext()
    {
        snd_lib_error_set_handler(ignoreAlsaError);
        ca_context* context = nullptr;
        if (ca_context_create(&context) != CA_SUCCESS)
            return nullptr;
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "トビラコ", nullptr);
        if (ca_context_open(context) != CA_SUCCESS) {
            ca_context_destroy(context);
            return nullptr;
        }
        return context;
    }

    static bool play(ca_context* context)
    {
        return ca_context_play(context, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION,
                               "message", CA_PROP_CANBERRA_CACHE_CONTROL, "permanent",
                               nullptr) == CA_SUCCESS;
    }

    std::mutex mutex;
    std::condition_variable wake;
    int pending = 0;
    bool stopping = false;
    std::thread worker; // last, so that it starts when everything it uses exists
};

} // namespace

void play()
{
    BellPlayer::instance().request();
}

} // namespace Beep

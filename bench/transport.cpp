// Transfer speed: a check of 1,000 messages of 50 KB from a real Dovecot
// server, over plain POP3 and over POP3S, against curl fetching the same
// over one connection each way; base64 encoding, and sending a 20 MB
// attachment against curl uploading the same message already encoded.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "common/Base64.h"
#include "common/Clock.h"
#include "common/SleepPump.h"
#include "config/IniFile.h"
#include "support/LocalServers.h"
#include "support/RecordingPrompt.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"
#include "support/TransferDoubles.h"
#include "transport/MessageBuilder.h"
#include "transport/OutgoingMessage.h"
#include "transport/POP3.h"
#include "transport/PosixSocketFactory.h"
#include "transport/SMTP.h"

namespace {

constexpr int kMessages = 1000;
constexpr std::size_t kMessageSize = 50 * 1024;

struct TRealRig {
    TPosixSocketFactory net;
    TSleepPump pump;
    TSystemClock clock;
    TRecordingPrompt prompt;
    TRecordingDisplay display;
    TQueuedPasswordPrompt passwords;
    TMailEnv Env() { return {net, pump, clock, prompt, display}; }
};

std::string Message(int n) {
    std::string m =
        "Received: from bench by bench; id " + std::to_string(n) + "\nSubject: message " + std::to_string(n) + "\n\n";
    while (m.size() < kMessageSize) m += "The quick brown fox jumps over the lazy dog, again and again and again.\n";
    return m;
}

// The certificate authority of the POP3S runs; the client finds it through
// SSL_CERT_FILE, curl through --cacert.
TTestCertificates& Certificates() {
    static TTestCertificates certs;
    return certs;
}

TDovecotServer& Pop3Server() {
    static std::unique_ptr<TDovecotServer> server = [] {
        auto s = std::make_unique<TDovecotServer>("bench", "bench");
        for (int i = 1; i <= kMessages; ++i) s->AddMessage(Message(i));
        const auto pair = Certificates().Issue("bench", "IP:127.0.0.1");
        if (pair.cert.empty()) std::abort();
        s->EnableTls(pair.cert, pair.key);
        if (!s->Start()) std::abort();
        return s;
    }();
    return *server;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One check of every message, over POP3S when tls; the seconds it took.
double TimedCheck(bool tls, TRealRig& rig, const TTempDir& data, const TIniFile& config, benchmark::State& state) {
    TDovecotServer& server = Pop3Server();
    const auto start = std::chrono::steady_clock::now();
    TPOP3 pop(rig.Env(), rig.passwords);
    pop.Server = "127.0.0.1:" + std::to_string(tls ? server.TlsPort() : server.Port());
    pop.Security = tls ? TSecurity::Tls : TSecurity::None;
    pop.UserName = "bench";
    pop.Password = "bench";
    bool gotNew = false;
    pop.Connect();
    pop.Login();
    pop.Stat();
    pop.Retrieve("Bench", data.Path(), config, gotNew);
    pop.Logout();
    pop.Disconnect();
    const double seconds = Seconds(start);
    if (pop.Downloaded().size() != kMessages) state.SkipWithError("not every message came");
    if (!rig.prompt.Texts().empty()) state.SkipWithError("the certificate was questioned");
    for (const auto& f : pop.Downloaded()) std::filesystem::remove(f);
    return seconds;
}

// curl fetching every message over one connection, pop3s when tls.
double TimedCurl(bool tls, const TTempDir& out, benchmark::State& state) {
    TDovecotServer& server = Pop3Server();
    const std::string url = tls ? "pop3s://bench:bench@127.0.0.1:" + std::to_string(server.TlsPort())
                                : "pop3://bench:bench@127.0.0.1:" + std::to_string(server.Port());
    const std::string command = "curl -s --cacert '" + Certificates().CaFile() + "' '" + url + "/[1-" +
                                std::to_string(kMessages) + "]' -o '" + out.Path() + "m#1'";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
    return Seconds(start);
}

struct TCheckSetup {
    TScopedEnv caFile{"SSL_CERT_FILE", Certificates().CaFile()};
    TTempDir data;
    TIniFile config{data.File("Internet.ini")};
    TRealRig rig;
    TCheckSetup() {
        WriteFileOrDie(data.File("Internet.fmt"), "{\\rtf1 }");
        config.Write(cfg::RecordMessages, false);
    }
};

// state.range(0): 0 plain POP3, 1 POP3S.
void BM_Pop3CheckOf1000Messages(benchmark::State& state) {
    TCheckSetup setup;
    for (auto _ : state)
        state.SetIterationTime(TimedCheck(state.range(0) != 0, setup.rig, setup.data, setup.config, state));
    state.SetBytesProcessed(state.iterations() * kMessages * static_cast<long long>(kMessageSize));
}
BENCHMARK(BM_Pop3CheckOf1000Messages)
    ->ArgName("tls")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_CurlFetchOf1000Messages(benchmark::State& state) {
    TTempDir out;
    for (auto _ : state) state.SetIterationTime(TimedCurl(state.range(0) != 0, out, state));
    state.SetBytesProcessed(state.iterations() * kMessages * static_cast<long long>(kMessageSize));
}
BENCHMARK(BM_CurlFetchOf1000Messages)
    ->ArgName("tls")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The four fetches in turn, round after round, so that a busy machine
// weighs on all of them alike; the counters are the mean seconds of each
// and the ratios the goals speak of.
void BM_CheckSideBySide(benchmark::State& state) {
    TCheckSetup setup;
    TTempDir out;
    double plain = 0, pop3s = 0, curl = 0, curlPop3s = 0;
    for (auto _ : state) {
        plain += TimedCheck(false, setup.rig, setup.data, setup.config, state);
        pop3s += TimedCheck(true, setup.rig, setup.data, setup.config, state);
        curl += TimedCurl(false, out, state);
        curlPop3s += TimedCurl(true, out, state);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["check_s"] = plain / n;
    state.counters["check_pop3s_s"] = pop3s / n;
    state.counters["curl_s"] = curl / n;
    state.counters["curl_pop3s_s"] = curlPop3s / n;
    state.counters["check/curl"] = plain / curl;
    state.counters["pop3s/check"] = pop3s / plain;
    state.counters["pop3s/curl_pop3s"] = pop3s / curlPop3s;
}
BENCHMARK(BM_CheckSideBySide)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Base64Encoding(benchmark::State& state) {
    std::vector<unsigned char> input(20 * 1024 * 1024);
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
    std::string out;
    out.reserve(input.size() * 4 / 3 + 4);
    for (auto _ : state) {
        out.clear();
        for (std::size_t at = 0; at < input.size(); at += 57) {
            base64::Append(out, input.data() + at, std::min<std::size_t>(57, input.size() - at));
            out += "\r\n";
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(input.size()));
}
BENCHMARK(BM_Base64Encoding)->Unit(benchmark::kMillisecond);

struct TSendSetup {
    TSmtpSink sink;
    TTempDir files;
    std::string attachment;
    std::string encodedMessage;  // what curl uploads
    TSendSetup() {
        if (!sink.Start()) std::abort();
        std::string bytes(20 * 1024 * 1024, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 11);
        attachment = files.File("big.bin");
        WriteFileOrDie(attachment, bytes);
        std::string m =
            "Subject:  big\r\nFrom:     A <a@example.org>\r\nMime-Version: 1.0\r\n"
            "Content-Type: multipart/mixed; boundary=\"12345678\"\r\n\r\n--12345678\r\n"
            "Content-Type: application/octet-stream; name=\"big.bin\"\r\n"
            "Content-Transfer-Encoding: base64\r\n\r\n";
        for (std::size_t at = 0; at < bytes.size(); at += 57) {
            base64::Append(m, reinterpret_cast<const unsigned char*>(bytes.data()) + at,
                           std::min<std::size_t>(57, bytes.size() - at));
            m += "\r\n";
        }
        m += "--12345678--\r\n";
        WriteFileOrDie(files.File("encoded.eml"), m);
    }
};

TSendSetup& SendSetup() {
    static TSendSetup setup;
    return setup;
}

void BM_SmtpSendOf20MBAttachment(benchmark::State& state) {
    TSendSetup& setup = SendSetup();
    TRealRig rig;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TSMTP smtp(rig.Env());
        TOutgoingMessage message;
        TMessageBuilder builder(rig.clock, rig.prompt, rig.display);
        smtp.Server = "127.0.0.1:" + std::to_string(setup.sink.Port());
        message.From = "A <a@example.org>";
        message.ToList = {"b@example.net"};
        message.Subject = "big";
        message.Body = {"see attachment"};
        message.Attachments = {setup.attachment};
        smtp.Send(message.EnvelopeFrom(), message.EnvelopeRecipients(), builder.Build(message));
        state.SetIterationTime(Seconds(start));
    }
}
BENCHMARK(BM_SmtpSendOf20MBAttachment)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CurlUploadOf20MBMessage(benchmark::State& state) {
    TSendSetup& setup = SendSetup();
    const std::string command = "curl -s 'smtp://127.0.0.1:" + std::to_string(setup.sink.Port()) +
                                "' --mail-from a@example.org --mail-rcpt b@example.net --upload-file '" +
                                setup.files.File("encoded.eml") + "'";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
        state.SetIterationTime(Seconds(start));
    }
}
BENCHMARK(BM_CurlUploadOf20MBMessage)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

/*
 * Moves fixed-size structs over a socket, one struct to a message, with no framing or byte-order
 * conversion. A request also carries three descriptors as SCM_RIGHTS control data, and the
 * receiver hands them on only after size, flags, protocol number and descriptor count have all
 * passed. Calls interrupted by a signal are repeated, and a message of another size than its
 * struct counts as a failure.
 */
#include "verify_server/protocol.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace verify_server {
namespace {

constexpr int kStreams = 3;

// Negative entries are skipped, as they stand for no descriptor.
void close_all(const int* fds, int count) {
    for (int i = 0; i < count; ++i)
        if (fds[i] >= 0) close(fds[i]);
}

}  // namespace

bool request_send(int socket, const Request& request, const int streams[3]) {
    iovec part{const_cast<Request*>(&request), sizeof request};
    // The CMSG macros read this buffer as cmsghdr structures, hence the alignment.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kStreams)] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int) * kStreams);
    // The kernel gives the receiver duplicates; the sender's own descriptors stay open and remain
    // its to close.
    std::memcpy(CMSG_DATA(header), streams, sizeof(int) * kStreams);
    ssize_t sent;
    // MSG_NOSIGNAL makes a closed peer an EPIPE error here instead of a SIGPIPE that would end the
    // process.
    while ((sent = sendmsg(socket, &message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    return sent == static_cast<ssize_t>(sizeof request);
}

// On kRequest the caller owns the three descriptors and must close them; otherwise `streams` stays
// at -1.
Received request_receive(int socket, Request& request, int streams[3]) {
    for (int i = 0; i < kStreams; ++i) streams[i] = -1;
    iovec part{&request, sizeof request};
    // Room for more descriptors than a request has, so that a message with
    // too many is seen (and its descriptors closed) rather than cut.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 16)] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    // Close-on-exec is set as the descriptors arrive, so no exec in between can leak them.
    while ((got = recvmsg(socket, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (got == 0) return Received::kEnd;
    if (got < 0) return Received::kEnd;
    int count = 0;
    int fds[16];
    for (cmsghdr* h = CMSG_FIRSTHDR(&message); h; h = CMSG_NXTHDR(&message, h)) {
        if (h->cmsg_level != SOL_SOCKET || h->cmsg_type != SCM_RIGHTS) continue;
        // cmsg_len counts the header too: with three descriptors 12 bytes remain after it, and 12
        // / 4 gives 3.
        const int n = static_cast<int>((h->cmsg_len - CMSG_LEN(0)) / sizeof(int));
        for (int i = 0; i < n && count < 16; ++i)
            std::memcpy(&fds[count++], CMSG_DATA(h) + i * sizeof(int), sizeof(int));
    }
    const bool whole = got == static_cast<ssize_t>(sizeof request) &&
                       !(message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) && request.protocol == kProtocol &&
                       count == kStreams;
    if (!whole) {
        close_all(fds, count);
        return Received::kMalformed;
    }
    for (int i = 0; i < kStreams; ++i) streams[i] = fds[i];
    return Received::kRequest;
}

bool result_send(int socket, const Result& result) {
    ssize_t sent;
    while ((sent = send(socket, &result, sizeof result, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    return sent == static_cast<ssize_t>(sizeof result);
}

bool result_receive(int socket, Result& result) {
    ssize_t got;
    while ((got = recv(socket, &result, sizeof result, 0)) < 0 && errno == EINTR) {
    }
    return got == static_cast<ssize_t>(sizeof result) && result.protocol == kProtocol;
}

}  // namespace verify_server

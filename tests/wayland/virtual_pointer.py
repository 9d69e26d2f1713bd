#!/usr/bin/python3
"""A pointer for the Wayland tests: a virtual pointer device of the session,
held for as long as this program runs (as a real seat has its mouse before
any program starts), moved by commands read from standard input:

    move DX DY     relative motion, in pixels
    click          a left click

Each command answers "ok" once the compositor has handled it. Speaks the
few requests it needs of the Wayland wire format directly (the wlroots
virtual-pointer protocol, which sway offers), as no tool in Debian holds a
pointer device open.
"""
import os
import socket
import struct
import sys
import time

DISPLAY_ID, REGISTRY_ID = 1, 2
MANAGER_INTERFACE = b"zwlr_virtual_pointer_manager_v1"
BTN_LEFT = 0x110


class Connection:
    def __init__(self):
        path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ.get("WAYLAND_DISPLAY", "wayland-0"))
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 3
        self.buffer = b""

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, payload=b""):
        self.sock.sendall(struct.pack("<II", obj, ((8 + len(payload)) << 16) | opcode) + payload)

    def events(self):
        """Reads what has arrived: (object, opcode, payload) each."""
        chunk = self.sock.recv(65536)
        if not chunk:
            sys.exit("virtual_pointer: the compositor closed the connection")
        self.buffer += chunk
        while len(self.buffer) >= 8:
            obj, word = struct.unpack_from("<II", self.buffer)
            size = word >> 16
            if len(self.buffer) < size:
                break
            yield obj, word & 0xFFFF, self.buffer[8:size]
            self.buffer = self.buffer[size:]

    def roundtrip(self, on_event=lambda obj, opcode, payload: None):
        """Waits until the compositor has handled every request sent so far."""
        callback = self.new_id()
        self.send(DISPLAY_ID, 0, struct.pack("<I", callback))  # wl_display.sync
        while True:
            for obj, opcode, payload in self.events():
                if obj == DISPLAY_ID and opcode == 0:  # wl_display.error
                    _, code, length = struct.unpack_from("<III", payload)
                    sys.exit("virtual_pointer: protocol error %d: %s" % (code, payload[12:12 + length - 1].decode()))
                if obj == callback:
                    return
                on_event(obj, opcode, payload)


def string_arg(text):
    data = text + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def fixed(value):
    return struct.pack("<i", int(round(value * 256)))


def main():
    wl = Connection()
    wl.send(DISPLAY_ID, 1, struct.pack("<I", REGISTRY_ID))  # wl_display.get_registry
    found = {}

    def global_event(obj, opcode, payload):
        if obj == REGISTRY_ID and opcode == 0:  # wl_registry.global
            name, length = struct.unpack_from("<II", payload)
            found[payload[8:8 + length - 1]] = name

    wl.roundtrip(global_event)
    if MANAGER_INTERFACE not in found:
        sys.exit("virtual_pointer: the compositor offers no virtual pointers")
    manager = wl.new_id()
    wl.send(REGISTRY_ID, 0, struct.pack("<I", found[MANAGER_INTERFACE]) + string_arg(MANAGER_INTERFACE) +
            struct.pack("<II", 1, manager))  # wl_registry.bind
    seat = wl.new_id()
    wl.send(REGISTRY_ID, 0, struct.pack("<I", found[b"wl_seat"]) + string_arg(b"wl_seat") +
            struct.pack("<II", 1, seat))  # wl_registry.bind
    pointer = wl.new_id()
    wl.send(manager, 0, struct.pack("<II", seat, pointer))  # create_virtual_pointer
    wl.roundtrip()
    print("ready", flush=True)

    start = time.monotonic()
    stamp = lambda: struct.pack("<I", int((time.monotonic() - start) * 1000) & 0xFFFFFFFF)
    for line in sys.stdin:
        words = line.split()
        if words[:1] == ["move"] and len(words) == 3:
            wl.send(pointer, 0, stamp() + fixed(float(words[1])) + fixed(float(words[2])))  # motion
            wl.send(pointer, 4)  # frame
        elif words == ["click"]:
            for state in (1, 0):
                wl.send(pointer, 2, stamp() + struct.pack("<II", BTN_LEFT, state))  # button
                wl.send(pointer, 4)
        else:
            sys.exit("virtual_pointer: unknown command: %s" % line.strip())
        wl.roundtrip()
        print("ok", flush=True)


if __name__ == "__main__":
    main()

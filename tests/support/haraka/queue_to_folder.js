// SPDX-License-Identifier: GPL-3.0-or-later
// A Haraka queue plugin for the tests: every message it is handed is kept in the folder named
// by config/queue_to_folder as TIME-UUID.eml (the message as queued, Haraka's Received line
// on top) and TIME-UUID.envelope (MAIL FROM and RCPT TO lines), the envelope renamed into place
// last, so that a test counting envelopes counts only whole messages. The queue reply is
// Haraka's own 250.
const fs = require('node:fs')
const path = require('node:path')

const address = (a) => (typeof a.address === 'function' ? a.address() : a.address)

exports.register = function () {
    this.folder = String(this.config.get('queue_to_folder')).trim()
    fs.mkdirSync(this.folder, { recursive: true })
}

exports.hook_queue = function (next, connection) {
    const txn = connection.transaction
    // Names sort in the order the messages came, and stay apart across worker restarts.
    const base = path.join(this.folder, `${String(Date.now()).padStart(15, '0')}-${txn.uuid}`)
    const out = fs.createWriteStream(`${base}.eml.part`)
    out.on('error', (err) => next(DENYSOFT, `cannot keep the message: ${err.message}`))
    out.on('finish', () => {
        const envelope =
            `MAIL FROM:${address(txn.mail_from)}\n` +
            txn.rcpt_to.map((rcpt) => `RCPT TO:${address(rcpt)}\n`).join('') +
            'TLS:no\nAUTH:\n'
        try {
            fs.renameSync(`${base}.eml.part`, `${base}.eml`)
            fs.writeFileSync(`${base}.envelope.part`, envelope)
            fs.renameSync(`${base}.envelope.part`, `${base}.envelope`)
        } catch (err) {
            return next(DENYSOFT, `cannot keep the message: ${err.message}`)
        }
        next(OK)
    })
    txn.message_stream.pipe(out, { line_endings: '\r\n' })
}

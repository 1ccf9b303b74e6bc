// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Clang's thread-safety analysis (-Wthread-safety) checks at compile time that a field
// marked QV_GUARDED_BY(lock) is touched only while that lock is held. Other compilers
// see nothing of these.
#if defined(__clang__)
#define QV_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define QV_THREAD_ANNOTATION(x)
#endif

// A type whose objects are locks.
#define QV_CAPABILITY(name) QV_THREAD_ANNOTATION(capability(name))
// A type whose objects hold a lock from their construction to their destruction.
#define QV_SCOPED_CAPABILITY QV_THREAD_ANNOTATION(scoped_lockable)
// The field is read and written only under the lock.
#define QV_GUARDED_BY(lock) QV_THREAD_ANNOTATION(guarded_by(lock))
// What the pointer field points to is read and written only under the lock.
#define QV_PT_GUARDED_BY(lock) QV_THREAD_ANNOTATION(pt_guarded_by(lock))
// The function is called with the locks held and returns with them held.
#define QV_REQUIRES(...) QV_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
// The function takes the locks (or, on a lock's own member, that lock).
#define QV_ACQUIRE(...) QV_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
// The function gives the locks up.
#define QV_RELEASE(...) QV_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
// The function takes the lock when it returns `result`.
#define QV_TRY_ACQUIRE(result) QV_THREAD_ANNOTATION(try_acquire_capability(result))
// The function is called without the locks; it takes them itself.
#define QV_EXCLUDES(...) QV_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// The function hands fields between threads by a protocol the analysis cannot follow;
// the banner of the fields says which.
#define QV_NO_THREAD_SAFETY_ANALYSIS QV_THREAD_ANNOTATION(no_thread_safety_analysis)

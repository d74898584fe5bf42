import { useSecurity, useThemeOptional, useUserspace, type UserspaceIdentity } from '@mfe/interface';
import { useEffect, useRef, useState, type ReactElement } from 'react';
import { useNavigate } from 'react-router-dom';

import { openDiagnostics } from '../../diagnostics/diagnosticsVisibility';
import { safeLocalPath } from '@mfe/interface';
import { renderIcon } from './schema/icons';

/** An extra account action of the badge's menu. */
export interface UserBadgeAction {
  label: string;
  path: string;
}

export interface UserBadgeProps {
  items?: UserBadgeAction[];
}

function displayName(user: UserspaceIdentity): string {
  return user.name || user.email || user.id;
}

/** First letters of the first two parts of the name, split at spaces, "@", ".", "_" and "-". */
export function initialsOf(name: string): string {
  return name
    .split(/[\s@._-]+/)
    .filter((part) => part.length > 0)
    .slice(0, 2)
    .map((part) => part[0]!.toUpperCase())
    .join('');
}

function useCurrentUser(): UserspaceIdentity | null {
  const userspace = useUserspace();
  const [user, setUser] = useState<UserspaceIdentity | null>(null);
  useEffect(() => {
    let current = true;
    void Promise.resolve(userspace.currentUser()).then(
      (found) => current && setUser(found ?? null),
      () => current && setUser(null),
    );
    return () => {
      current = false;
    };
  }, [userspace]);
  return user;
}

/** The operator's account badge: avatar, name and a menu with the account actions and "Sair". */
export function UserBadge({ items = [] }: UserBadgeProps): ReactElement | null {
  const user = useCurrentUser();
  const security = useSecurity();
  const theme = useThemeOptional();
  const navigate = useNavigate();
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return undefined;
    const onPointer = (event: Event) => {
      if (root.current && !root.current.contains(event.target as Node)) setOpen(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setOpen(false);
    };
    document.addEventListener('mousedown', onPointer);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onPointer);
      document.removeEventListener('keydown', onKey);
    };
  }, [open]);

  if (!user) return null;
  const name = displayName(user);
  const primary = theme?.colors?.primary ?? '#555';
  const itemStyle = { display: 'block', width: '100%', textAlign: 'left', padding: '8px 14px', background: 'none', border: 'none', color: 'inherit', font: 'inherit', cursor: 'pointer' } as const;

  return (
    <div ref={root} data-testid="user-badge" style={{ position: 'relative', display: 'inline-flex' }}>
      <button
        type="button"
        aria-expanded={open}
        aria-haspopup="menu"
        aria-label={`Conta de ${name}`}
        onClick={() => setOpen((value) => !value)}
        style={{ display: 'inline-flex', alignItems: 'center', gap: 8, background: 'none', border: 'none', color: 'inherit', font: 'inherit', cursor: 'pointer', padding: 4 }}
      >
        <span style={{ width: 32, height: 32, borderRadius: '50%', background: primary, color: '#fff', display: 'inline-flex', alignItems: 'center', justifyContent: 'center', fontSize: 13, fontWeight: 600 }}>
          {initialsOf(name)}
        </span>
        <span style={{ maxWidth: 160, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}>{name}</span>
        <span style={{ display: 'inline-flex', transform: open ? 'rotate(180deg)' : undefined, transition: 'transform 120ms' }}>{renderIcon('chevron-down', { width: 12 })}</span>
      </button>
      {open ? (
        <div
          role="menu"
          style={{
            position: 'absolute',
            top: '100%',
            right: 0,
            marginTop: 6,
            minWidth: 220,
            zIndex: 200,
            background: theme?.colors?.surface ?? '#fff',
            color: theme?.colors?.text,
            border: `1px solid ${theme?.colors?.border ?? '#ddd'}`,
            borderRadius: 10,
            boxShadow: theme?.shadows?.md,
            padding: '6px 0',
          }}
        >
          <div style={{ padding: '8px 14px 10px', borderBottom: `1px solid ${theme?.colors?.border ?? '#ddd'}` }}>
            <div style={{ fontWeight: 600 }}>{name}</div>
            {user.email ? <div style={{ fontSize: 12, opacity: 0.7 }}>{user.email}</div> : null}
          </div>
          {items.map((item, index) => (
            <button
              key={`${item.path}-${index}`}
              type="button"
              role="menuitem"
              style={itemStyle}
              onClick={() => {
                setOpen(false);
                const path = safeLocalPath(item.path);
                if (path !== null) navigate(path);
              }}
            >
              {item.label}
            </button>
          ))}
          <button
            type="button"
            role="menuitem"
            data-testid="user-badge-diagnostics"
            style={itemStyle}
            onClick={() => {
              setOpen(false);
              openDiagnostics();
            }}
          >
            Diagnóstico
          </button>
          <button
            type="button"
            role="menuitem"
            style={itemStyle}
            onClick={() => {
              setOpen(false);
              void security.logout?.();
            }}
          >
            Sair
          </button>
        </div>
      ) : null}
    </div>
  );
}

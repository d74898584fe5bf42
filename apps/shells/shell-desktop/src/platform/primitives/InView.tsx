import type { InViewProps } from '@mfe/interface';
import { useEffect, useRef } from 'react';

/** Calls `onVisible` once, the first time the element enters the viewport. */
export function InView({ onVisible, children }: InViewProps) {
  const element = useRef<HTMLDivElement>(null);
  const fired = useRef(false);
  const latest = useRef(onVisible);
  latest.current = onVisible;

  useEffect(() => {
    const target = element.current;
    if (fired.current || !target || typeof IntersectionObserver === 'undefined') return undefined;
    const observer = new IntersectionObserver((entries) => {
      if (fired.current || !entries.some((entry) => entry.isIntersecting)) return;
      fired.current = true;
      observer.disconnect();
      latest.current();
    });
    observer.observe(target);
    return () => observer.disconnect();
  }, []);

  return <div ref={element}>{children}</div>;
}

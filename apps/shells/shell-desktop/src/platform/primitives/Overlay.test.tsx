import { ThemeProvider } from '@mfe/interface';
import { act, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, test, vi } from 'vitest';

import { sampleTokens } from '@mfe/interface/test-support/sampleTokens';
import { Overlay } from './Overlay';

/** A main region whose measured rectangle the test controls. */
function mountMain(rect: { top: number; left: number; width: number; height: number }) {
  const main = document.createElement('div');
  main.setAttribute('data-layout-section', 'main');
  const place = (next: typeof rect) => {
    main.getBoundingClientRect = () => DOMRect.fromRect({ x: next.left, y: next.top, width: next.width, height: next.height });
  };
  place(rect);
  document.body.append(main);
  return { main, place };
}

const layer = (name: string) => document.querySelector<HTMLElement>(`[data-overlay-layer="${name}"]`);

afterEach(() => {
  document.querySelectorAll('[data-layout-section]').forEach((element) => element.remove());
});

describe('Overlay drawer over the main region', () => {
  test.each<[number | string | undefined, string]>([
    ['50%', '500px'],
    [200, '320px'],
    ['20rem', '20rem'],
    [undefined, '320px'],
  ])('width %j over a 1000 px region is %s', (width, expected) => {
    mountMain({ top: 64, left: 240, width: 1000, height: 600 });
    render(<Overlay width={width}>painel</Overlay>);
    const drawer = layer('drawer')!;
    expect(drawer.style.width).toBe(expected);
    expect([drawer.style.top, drawer.style.height, drawer.style.maxWidth]).toEqual(['64px', '600px', '1000px']);
    expect(drawer.textContent).toBe('painel');
    expect(drawer.parentElement).toBe(document.body);
  });

  test('right and left drawers are flush with the region edges', () => {
    window.innerWidth = 1400;
    mountMain({ top: 0, left: 240, width: 1000, height: 600 });
    const { rerender } = render(<Overlay />);
    expect(layer('drawer')!.style.right).toBe('160px');
    rerender(<Overlay side="left" />);
    expect(layer('drawer')!.style.left).toBe('240px');
    expect(layer('drawer')!.style.right).toBe('');
  });

  test('without a main region nothing is rendered, and the viewport anchor still works', () => {
    const { rerender } = render(<Overlay>painel</Overlay>);
    expect(document.body.textContent).toBe('');
    rerender(<Overlay anchor="viewport">painel</Overlay>);
    expect(layer('drawer')!.textContent).toBe('painel');
  });

  test('the rectangle is measured again on window resize and on a scroll anywhere in the page', () => {
    const { place } = mountMain({ top: 64, left: 0, width: 1000, height: 600 });
    const scroller = document.createElement('div');
    document.body.append(scroller);
    render(<Overlay width="50%" />);

    place({ top: 64, left: 0, width: 800, height: 600 });
    act(() => {
      window.dispatchEvent(new Event('resize'));
    });
    expect(layer('drawer')!.style.width).toBe('400px');
    expect(layer('backdrop')!.style.width).toBe('800px');

    place({ top: 10, left: 0, width: 800, height: 600 });
    act(() => {
      // Scroll events do not bubble: only a capturing listener sees this one.
      scroller.dispatchEvent(new Event('scroll'));
    });
    expect(layer('drawer')!.style.top).toBe('10px');
    scroller.remove();
  });

  test('a right drawer moves with the window edge even when the region keeps its size', () => {
    window.innerWidth = 1400;
    mountMain({ top: 0, left: 240, width: 800, height: 600 });
    render(<Overlay />);
    expect(layer('drawer')!.style.right).toBe('360px');
    act(() => {
      window.innerWidth = 1600;
      window.dispatchEvent(new Event('resize'));
    });
    expect(layer('drawer')!.style.right).toBe('560px');
  });
});

describe('Overlay backdrop and centre placement', () => {
  test('the backdrop covers the anchor below the panel and dismisses on click', () => {
    mountMain({ top: 64, left: 240, width: 1000, height: 600 });
    const onDismiss = vi.fn();
    render(<Overlay onDismiss={onDismiss} />);
    const backdrop = layer('backdrop')!;
    expect([backdrop.style.position, backdrop.style.top, backdrop.style.left, backdrop.style.width, backdrop.style.height]).toEqual([
      'fixed',
      '64px',
      '240px',
      '1000px',
      '600px',
    ]);
    expect([backdrop.style.zIndex, layer('drawer')!.style.zIndex]).toEqual(['49', '50']);
    expect(backdrop.style.background).toBe('rgba(15, 17, 21, 0.18)');
    expect(backdrop.style.cursor).toBe('pointer');
    fireEvent.click(backdrop);
    expect(onDismiss).toHaveBeenCalledTimes(1);
  });

  test('backdrop false draws none; without onDismiss the backdrop is inert', () => {
    mountMain({ top: 0, left: 0, width: 1000, height: 600 });
    const { rerender } = render(<Overlay backdrop={false} />);
    expect(layer('backdrop')).toBeNull();
    rerender(<Overlay />);
    expect(layer('backdrop')!.style.cursor).toBe('');
  });

  test('the backdrop colour comes from the theme overlay tokens, also through the ambient theme', () => {
    const tokens = sampleTokens({ overlay: { backdrop: 'rgba(1, 2, 3, 0.5)' } });
    render(
      <ThemeProvider tokens={tokens}>
        <Overlay anchor="viewport" />
      </ThemeProvider>,
    );
    expect(layer('backdrop')!.style.background).toBe('rgba(1, 2, 3, 0.5)');
  });

  test('centre placement: a pointer-transparent layer over the anchor with a box no larger than it', () => {
    window.innerWidth = 1200;
    window.innerHeight = 800;
    render(
      <Overlay anchor="viewport" placement="center" style={{ background: 'transparent' }}>
        <button type="button">ok</button>
      </Overlay>,
    );
    const center = layer('center')!;
    expect([center.style.width, center.style.height, center.style.zIndex, center.style.pointerEvents]).toEqual(['1200px', '800px', '50', 'none']);
    expect([center.style.alignItems, center.style.justifyContent]).toEqual(['center', 'center']);
    const box = center.firstElementChild as HTMLElement;
    expect([box.style.pointerEvents, box.style.maxWidth, box.style.maxHeight]).toEqual(['auto', '1200px', '800px']);
  });
});
